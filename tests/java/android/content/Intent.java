package android.content;

import java.io.Serializable;
import java.util.ArrayList;
import java.util.Map;
import java.util.TreeMap;

import android.os.Parcelable;

// Stand-in of the phone's intent with the members a share uses. Its text names the action, the
// type, the flags and every extra with the overload that put it ("String:", "CharSequence:",
// "Parcelable:", "Serializable:", "ParcelableList:"), so a test sees which overload a call chose.
public class Intent implements Parcelable {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_SEND_MULTIPLE = "android.intent.action.SEND_MULTIPLE";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";
    public static final int FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;

    private final String action;
    private String type;
    private int flags;
    private final Map<String, String> extras = new TreeMap<>();

    public Intent() {
        this(null);
    }

    public Intent(String action) {
        this.action = action;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent(ACTION_CHOOSER);
        chooser.putExtra(EXTRA_INTENT, target);
        if (title != null) chooser.putExtra(EXTRA_TITLE, title);
        return chooser;
    }

    public Intent setType(String type) {
        this.type = type;
        return this;
    }

    public Intent addFlags(int flags) {
        this.flags |= flags;
        return this;
    }

    public Intent putExtra(String name, String value) {
        extras.put(name, "String:" + value);
        return this;
    }

    public Intent putExtra(String name, CharSequence value) {
        extras.put(name, "CharSequence:" + value);
        return this;
    }

    public Intent putExtra(String name, Parcelable value) {
        extras.put(name, "Parcelable:" + value);
        return this;
    }

    public Intent putExtra(String name, Serializable value) {
        extras.put(name, "Serializable:" + value);
        return this;
    }

    public Intent putExtra(String name, int value) {
        extras.put(name, "int:" + value);
        return this;
    }

    public Intent putParcelableArrayListExtra(String name, ArrayList<? extends Parcelable> value) {
        extras.put(name, "ParcelableList:" + value);
        return this;
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("Intent { act=").append(action);
        if (type != null) text.append(" typ=").append(type);
        if (flags != 0) text.append(" flg=0x").append(Integer.toHexString(flags));
        for (Map.Entry<String, String> extra : extras.entrySet())
            text.append(' ').append(extra.getKey()).append('=').append(extra.getValue());
        return text.append(" }").toString();
    }
}
