// The engine's native entries for its Java host class engine.EngineRenderer:
// they run on the host's render thread and hand over to HostEntries.
#include "engine/app/HostEntries.h"

#include <jni.h>

// C linkage keeps these names unmangled. The JVM finds each function by a name built from package,
// class and method, so renaming either side breaks the link.
extern "C"
{

    // The jclass parameter means the Java method is declared static native; the environment and
    // class go unused.
    JNIEXPORT jint JNICALL Java_engine_EngineRenderer_nativeRender(JNIEnv*, jclass)
    {
        // Returns the director's running total of frames, not a status code.
        return static_cast<jint>(engine::HostEntries::getInstance().renderFrame());
    }

    // The id ties together the calls of one finger; x and y are handed on unconverted, as
    // HostEntries maps them to design space.
    JNIEXPORT void JNICALL Java_engine_EngineRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                         jfloat x, jfloat y)
    {
        engine::HostEntries::getInstance().touchBegan(id, x, y);
    }

    // Moves for an id with no touch down are dropped by HostEntries.
    JNIEXPORT void JNICALL Java_engine_EngineRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id,
                                                                        jfloat x, jfloat y)
    {
        engine::HostEntries::getInstance().touchMoved(id, x, y);
    }

    JNIEXPORT void JNICALL Java_engine_EngineRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                       jfloat x, jfloat y)
    {
        engine::HostEntries::getInstance().touchEnded(id, x, y);
    }

    // Kept apart from the end entry so that delegates can tell an aborted touch from a finished
    // one.
    JNIEXPORT void JNICALL Java_engine_EngineRenderer_nativeTouchesCancel(JNIEnv*, jclass, jint id,
                                                                          jfloat x, jfloat y)
    {
        engine::HostEntries::getInstance().touchCancelled(id, x, y);
    }

    JNIEXPORT void JNICALL Java_engine_EngineRenderer_nativeKeyBack(JNIEnv*, jclass)
    {
        engine::HostEntries::getInstance().backKey();
    }

    // Pausing reaches the application's background callback; this entry does not pause the
    // Director itself.
    JNIEXPORT void JNICALL Java_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass)
    {
        engine::HostEntries::getInstance().pause();
    }

    JNIEXPORT void JNICALL Java_engine_EngineRenderer_nativeOnResume(JNIEnv*, jclass)
    {
        engine::HostEntries::getInstance().resume();
    }

} // extern "C"
