package android.os;

import java.util.Arrays;

import highnoon.testing.StandIns;

// Stand-in of the phone's vibration effects (API level 26 and later). The factories check their
// arguments as the phone's do and record each call; the effects they make are of subclasses, as
// the phone's are, and describe themselves in the calls the vibrator records.
public abstract class VibrationEffect {
    public static final int DEFAULT_AMPLITUDE = -1;

    public static VibrationEffect createOneShot(long milliseconds, int amplitude) {
        StandIns.record("createOneShot(" + milliseconds + ", " + amplitude + ")");
        if (milliseconds <= 0) throw new IllegalArgumentException("timing must be positive");
        if (amplitude != DEFAULT_AMPLITUDE && (amplitude < 1 || amplitude > 255))
            throw new IllegalArgumentException("amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 inclusive");
        return new OneShot(milliseconds, amplitude);
    }

    public static VibrationEffect createWaveform(long[] timings, int repeat) {
        StandIns.record("createWaveform(" + Arrays.toString(timings) + ", " + repeat + ")");
        checkRepeat(timings, repeat);
        return new Waveform(timings, null, repeat);
    }

    public static VibrationEffect createWaveform(long[] timings, int[] amplitudes, int repeat) {
        StandIns.record("createWaveform(" + Arrays.toString(timings) + ", " + Arrays.toString(amplitudes) + ", " + repeat + ")");
        if (timings.length != amplitudes.length)
            throw new IllegalArgumentException("timing and amplitude arrays must be of equal length");
        for (int a : amplitudes)
            if (a != DEFAULT_AMPLITUDE && (a < 0 || a > 255))
                throw new IllegalArgumentException("amplitudes must all be DEFAULT_AMPLITUDE or between 0 and 255");
        checkRepeat(timings, repeat);
        return new Waveform(timings, amplitudes, repeat);
    }

    private static void checkRepeat(long[] timings, int repeat) {
        if (repeat < -1 || repeat >= timings.length)
            throw new IllegalArgumentException("repeat index out of bounds");
    }

    public static final class OneShot extends VibrationEffect {
        private final long timing;
        private final int amplitude;

        OneShot(long timing, int amplitude) {
            this.timing = timing;
            this.amplitude = amplitude;
        }

        @Override
        public String toString() {
            return "OneShot(" + timing + ", " + amplitude + ")";
        }
    }

    public static final class Waveform extends VibrationEffect {
        private final long[] timings;
        private final int[] amplitudes;
        private final int repeat;

        Waveform(long[] timings, int[] amplitudes, int repeat) {
            this.timings = timings.clone();
            this.amplitudes = amplitudes == null ? null : amplitudes.clone();
            this.repeat = repeat;
        }

        @Override
        public String toString() {
            return "Waveform(" + Arrays.toString(timings) + (amplitudes == null ? "" : ", " + Arrays.toString(amplitudes)) + ", " + repeat + ")";
        }
    }
}
