package android.app;

import android.content.Context;
import android.content.Intent;
import highnoon.testing.StandIns;

// Stand-in of the running activity: its system services are the vibrator it was given, under the
// name "vibrator", and nothing else; the activities it starts are recorded.
public class Activity extends Context {
    public static final String PACKAGE_NAME = "highnoon.game";

    private final Object vibrator;

    public Activity(Object vibrator) {
        this.vibrator = vibrator;
    }

    @Override
    public String getPackageName() {
        return PACKAGE_NAME;
    }

    @Override
    public Object getSystemService(String name) {
        return "vibrator".equals(name) ? vibrator : null;
    }

    public void startActivity(Intent intent) {
        StandIns.record("startActivity(" + intent + ")");
    }

    public void startActivity(Intent intent, Object options) {
        StandIns.record("startActivity(" + intent + ", " + options + ")");
    }
}
