package game.host;

import engine.EngineRenderer;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * Runs the game as the host activity would: loads the library, then plays a script of steps, one
 * per line. The main thread is the render thread; the publisher SDK's calls come from a thread of
 * their own. Prints one line per step and, at the end, the calls the game made into the host.
 *
 * <pre>
 * init WIDTH HEIGHT            the renderer's init for a surface
 * frames N                     renders N frames
 * run MS                       renders frames for MS milliseconds, one every 16 ms, as a display
 *                              would (web answers arrive meanwhile)
 * touch PHASE ID X Y           PHASE: began, moved, ended or cancelled
 * back                         the back key
 * pause | resume               the activity goes to the background and comes back
 * sdk-login SID | sdk-logout   the SDK's calls, from the SDK's thread
 * sdk-login-null               a login without a session id
 * no-pay                       the activity offers no payment from now on
 * </pre>
 *
 * <p>Usage: HostMain LIBRARY SCRIPT. Exit status 0, 2 for a bad script.
 */
public final class HostMain {
    private static final long FRAME_MILLIS = 16;

    private HostMain() {}

    public static void main(String[] args) throws IOException, InterruptedException {
        if (args.length != 2) {
            System.err.println("usage: HostMain LIBRARY SCRIPT");
            System.exit(2);
        }
        System.load(Paths.get(args[0]).toAbsolutePath().toString());
        System.out.println("loaded");
        List<String> steps = Files.readAllLines(Paths.get(args[1]), StandardCharsets.UTF_8);
        ExecutorService sdk = Executors.newSingleThreadExecutor(r -> new Thread(r, "sdk"));
        try {
            for (String line : steps) {
                String step = line.trim();
                if (step.isEmpty() || step.startsWith("#")) {
                    continue;
                }
                if (!run(step.split("\\s+"), sdk)) {
                    System.out.println("bad step: " + step);
                    System.exit(2);
                }
            }
        } finally {
            sdk.shutdown();
        }
        for (String call : GameActivity.recorded().split("\n")) {
            if (!call.isEmpty()) {
                System.out.println("host call: " + call);
            }
        }
        System.out.println("done");
    }

    private static boolean run(String[] w, ExecutorService sdk) throws InterruptedException {
        switch (w[0]) {
            case "init":
                if (w.length != 3) {
                    return false;
                }
                GameActivity.nativeInit(Integer.parseInt(w[1]), Integer.parseInt(w[2]));
                System.out.println("init " + w[1] + " " + w[2]);
                return true;
            case "frames":
                if (w.length != 2) {
                    return false;
                }
                int total = 0;
                for (int i = Integer.parseInt(w[1]); i > 0; --i) {
                    total = EngineRenderer.nativeRender();
                }
                System.out.println("frames " + total);
                return true;
            case "run":
                if (w.length != 2) {
                    return false;
                }
                long end = System.nanoTime() + Long.parseLong(w[1]) * 1_000_000L;
                int rendered = 0;
                while (System.nanoTime() < end) {
                    rendered = EngineRenderer.nativeRender();
                    Thread.sleep(FRAME_MILLIS);
                }
                System.out.println("run " + (rendered > 0 ? "rendered" : "nothing"));
                return true;
            case "touch":
                return w.length == 5 && touch(w[1], Integer.parseInt(w[2]),
                        Float.parseFloat(w[3]), Float.parseFloat(w[4]));
            case "back":
                EngineRenderer.nativeKeyBack();
                System.out.println("back");
                return true;
            case "pause":
                EngineRenderer.nativeOnPause();
                System.out.println("pause");
                return true;
            case "resume":
                EngineRenderer.nativeOnResume();
                System.out.println("resume");
                return true;
            case "sdk-login":
                if (w.length != 2) {
                    return false;
                }
                final String sid = w[1];
                onSdkThread(sdk, () -> GameActivity.loginBySid(sid));
                System.out.println("sdk-login");
                return true;
            case "sdk-login-null":
                onSdkThread(sdk, () -> GameActivity.loginBySid(null));
                System.out.println("sdk-login-null");
                return true;
            case "no-pay":
                GameActivity.leaveOutPay();
                System.out.println("no-pay");
                return true;
            case "sdk-logout":
                onSdkThread(sdk, GameActivity::logOut);
                System.out.println("sdk-logout");
                return true;
            default:
                return false;
        }
    }

    private static boolean touch(String phase, int id, float x, float y) {
        switch (phase) {
            case "began":
                EngineRenderer.nativeTouchesBegin(id, x, y);
                break;
            case "moved":
                EngineRenderer.nativeTouchesMove(id, x, y);
                break;
            case "ended":
                EngineRenderer.nativeTouchesEnd(id, x, y);
                break;
            case "cancelled":
                EngineRenderer.nativeTouchesCancel(id, x, y);
                break;
            default:
                return false;
        }
        System.out.println("touch " + phase + " " + id);
        return true;
    }

    /** Runs the call on the SDK's thread and waits until it has returned. */
    private static void onSdkThread(ExecutorService sdk, Runnable call)
            throws InterruptedException {
        try {
            sdk.submit(call).get();
        } catch (ExecutionException e) {
            throw new IllegalStateException(e.getCause());
        }
    }
}
