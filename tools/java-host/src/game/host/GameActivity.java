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
    /** An activity of a host without the payment. */
    private static final Object WITHOUT_PAY = new Object();
    private static volatile boolean payOffered = true;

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
        return payOffered ? MAIN : WITHOUT_PAY;
    }

    /** From now on the activity offers no payment. */
    static void leaveOutPay() {
        payOffered = false;
    }

    /** Takes the payment of a real-money order; the payment itself is the platform's. */
    public void onPay(String orderId, float amount) {
        record("onPay " + orderId + " " + amount);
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
