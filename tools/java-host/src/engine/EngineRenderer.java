package engine;

/** The engine's native entries, called on the host's render thread. */
public final class EngineRenderer {
    private EngineRenderer() {}

    /** Renders one frame; answers the frames rendered so far. */
    public static native int nativeRender();

    /** Touches at view coordinates: pixels from the view's top-left corner. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int id, float x, float y);

    public static native void nativeKeyBack();

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
