package android.os;

// Stand-in of the phone's interface of objects that cross processes in an intent.
public interface Parcelable {}
