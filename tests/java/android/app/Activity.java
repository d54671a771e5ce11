package android.app;

// Stand-in of the running activity: its system services are the vibrator it was given, under the
// name "vibrator", and nothing else.
public class Activity {
    private final Object vibrator;

    public Activity(Object vibrator) {
        this.vibrator = vibrator;
    }

    public Object getSystemService(String name) {
        return "vibrator".equals(name) ? vibrator : null;
    }
}
