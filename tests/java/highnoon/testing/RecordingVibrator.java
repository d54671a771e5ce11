package highnoon.testing;

import java.util.Arrays;

import android.os.VibrationEffect;
import android.os.Vibrator;

// The vibrator of the stand-in device: records every call and answers as the device is set up.
public final class RecordingVibrator extends Vibrator {
    private final boolean hasVibrator;
    private final boolean hasAmplitudeControl;

    RecordingVibrator(boolean hasVibrator, boolean hasAmplitudeControl) {
        this.hasVibrator = hasVibrator;
        this.hasAmplitudeControl = hasAmplitudeControl;
    }

    @Override
    public boolean hasVibrator() {
        StandIns.record("hasVibrator()");
        return hasVibrator;
    }

    @Override
    public boolean hasAmplitudeControl() {
        StandIns.record("hasAmplitudeControl()");
        return hasAmplitudeControl;
    }

    @Override
    public void vibrate(long milliseconds) {
        StandIns.record("vibrate(" + milliseconds + ")");
    }

    @Override
    public void vibrate(long[] pattern, int repeat) {
        StandIns.record("vibrate(" + Arrays.toString(pattern) + ", " + repeat + ")");
    }

    @Override
    public void vibrate(VibrationEffect effect) {
        StandIns.record("vibrate(" + effect + ")");
    }

    @Override
    public void cancel() {
        StandIns.record("cancel()");
    }
}
