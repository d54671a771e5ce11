package highnoon.testing;

import java.util.ArrayList;
import java.util.List;

import android.app.Activity;
import android.os.Build;
import highnoon.engine.Player;

// The tests' control of the stand-in device: its API level, its vibrator, the folder its file
// provider serves, the calls it received and the call that fails next.
public final class StandIns {
    private static final List<String> calls = new ArrayList<>();
    private static String failingCall;
    private static String failure;
    private static String shareRoot;

    private StandIns() {}

    // A fresh device of API level `sdkInt` whose activity has a vibrator service; no calls yet.
    public static synchronized void reset(int sdkInt, boolean hasVibrator, boolean hasAmplitudeControl) {
        Build.VERSION.SDK_INT = sdkInt;
        Player.activity = new Activity(new RecordingVibrator(hasVibrator, hasAmplitudeControl));
        calls.clear();
        failingCall = null;
        failure = null;
        shareRoot = null;
    }

    // The folder the file provider hands out content URIs for (none: it refuses every file).
    public static synchronized void setShareRoot(String root) {
        shareRoot = root;
    }

    public static synchronized String shareRoot() {
        return shareRoot;
    }

    // The activity offers no vibrator service.
    public static synchronized void removeVibratorService() {
        Player.activity = new Activity(null);
    }

    // No activity is running.
    public static synchronized void removeActivity() {
        Player.activity = null;
    }

    // Every call whose text starts with `call` throws a SecurityException with `message`, as the
    // phone's vibrator does without its permission.
    public static synchronized void failOn(String call, String message) {
        failingCall = call;
        failure = message;
    }

    // The calls received since the last take, one a line.
    public static synchronized String takeCalls() {
        String text = String.join("\n", calls);
        calls.clear();
        return text;
    }

    public static synchronized void record(String call) {
        calls.add(call);
        if (failingCall != null && call.startsWith(failingCall)) throw new SecurityException(failure);
    }
}
