package android.content;

// Stand-in of the application's context: its package name and its system services.
public abstract class Context {
    public abstract String getPackageName();

    public abstract Object getSystemService(String name);
}
