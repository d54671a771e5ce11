package androidx.core.content;

import java.io.File;

import android.content.Context;
import android.net.Uri;
import highnoon.testing.StandIns;

// Stand-in of the support library's file provider: a file under the configured root (the
// manifest's path, here StandIns.setShareRoot) becomes content://<authority>/shared/<relative path>;
// any other file is refused with the phone's IllegalArgumentException.
public class FileProvider {
    public static Uri getUriForFile(Context context, String authority, File file) {
        StandIns.record("getUriForFile(" + context.getPackageName() + ", " + authority + ", " + file.getPath() + ")");
        String root = StandIns.shareRoot();
        String path = file.getAbsolutePath();
        if (root == null || !path.startsWith(root + File.separator))
            throw new IllegalArgumentException("Failed to find configured root that contains " + path);
        return Uri.parse("content://" + authority + "/shared/" + path.substring(root.length() + 1));
    }
}
