package android.os;

// Stand-in of the phone's vibrator service, abstract as the phone's is: the activity hands out a
// subclass (highnoon.testing.RecordingVibrator).
public abstract class Vibrator {
    public abstract boolean hasVibrator();

    public abstract boolean hasAmplitudeControl();

    public abstract void vibrate(long milliseconds);

    public abstract void vibrate(long[] pattern, int repeat);

    public abstract void vibrate(VibrationEffect effect);

    public abstract void cancel();
}
