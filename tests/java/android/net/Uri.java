package android.net;

import android.os.Parcelable;

// Stand-in of a URI: its text, as the phone's parse keeps it.
public abstract class Uri implements Parcelable {
    public static Uri parse(String text) {
        return new StringUri(text);
    }

    private static final class StringUri extends Uri {
        private final String text;

        StringUri(String text) {
            this.text = text;
        }

        @Override
        public String toString() {
            return text;
        }
    }
}
