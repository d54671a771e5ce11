package highnoon.engine;

import android.app.Activity;

// Stand-in of the engine's Java player class, which holds the running activity.
public class Player {
    public static Activity activity;
}
