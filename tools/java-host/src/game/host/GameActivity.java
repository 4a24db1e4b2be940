package game.host;

import java.util.ArrayList;
import java.util.List;

/**
 * The host activity as the game sees it: it declares the game's native entries and offers the
 * static operations that the game calls back. Each operation records its call.
 */
public final class GameActivity {
    private static final GameActivity MAIN = new GameActivity();
    private static final List<String> RECORD = new ArrayList<>();

    private GameActivity() {}

    /** The first GL surface of the given size; a re-created surface changes nothing. */
    static native void nativeInit(int width, int height);

    /** The publisher SDK signed the player in: its session id. Any thread. */
    static native void loginBySid(String sid);

    /** The publisher SDK logged the player out. Any thread. */
    static native void logOut();

    public static void openUrl(String url) {
        record("openUrl " + url);
    }

    public static Object getMainActive() {
        record("getMainActive");
        return MAIN;
    }

    /** Closes the publisher SDK before the game quits. */
    public void onExitSdk() {
        record("onExitSdk");
    }

    static void record(String call) {
        synchronized (RECORD) {
            RECORD.add(call);
        }
    }

    /** Every call recorded so far, one per line. */
    public static String recorded() {
        synchronized (RECORD) {
            return String.join("\n", RECORD);
        }
    }
}
