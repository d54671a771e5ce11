package android.os;

// Stand-in of the phone's build information: only the API level, which the tests set.
public class Build {
    public static class VERSION {
        public static int SDK_INT = 26;
    }
}
