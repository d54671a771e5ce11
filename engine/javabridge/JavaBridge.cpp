/*
 * Lets C++ construct Java objects, call their methods and read static fields by name, through the
 * JNI and Java reflection. A call opens a frame of local references, turns its arguments into Java
 * values, looks up the best matching public member, invokes it and converts the result before the
 * frame closes. Objects that outlive a call are held by global references. The VM, class loader
 * and reflection ids are shared by the whole process and set up by Attach, which must come first.
 * Failures, Java exceptions included, are thrown as JavaError; a build without the JNI has stubs
 * instead.
 */
#include "engine/javabridge/JavaBridge.h"

#include <fmt/format.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/ProjectSettings.h"

#if HN_HAVE_JNI
#include <jni.h>
#endif

namespace engine {

#if HN_HAVE_JNI

namespace {

// Text crosses as UTF-16: the JNI's own "UTF" forms are a modified UTF-8 that differs from ours
// for the zero character and for characters beyond the basic plane.
std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  // The byte count is an upper bound: no sequence gives more UTF-16 units than it has bytes, four
  // bytes becoming two units at most.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    char32_t c;
    std::size_t length;
    if (byte < 0x80) {
      c = byte;
      length = 1;
    } else if ((byte >> 5) == 0x6) {
      c = byte & 0x1Fu;
      length = 2;
    } else if ((byte >> 4) == 0xE) {
      c = byte & 0x0Fu;
      length = 3;
    } else if ((byte >> 3) == 0x1E) {
      c = byte & 0x07u;
      length = 4;
    } else {
      // A byte that cannot start a character gives one replacement character, and reading goes on
      // at the next byte.
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // This keeps the loop below inside the text. A sequence cut off by the end, such as E2 82,
    // becomes a single replacement character.
    if (i + length > text.size()) {
      out.push_back(u'\uFFFD');
      break;
    }
    bool valid = true;
    // Each following byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC. A byte
    // without the leading bits 10 spoils the sequence.
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) valid = false;
      c = (c << 6) | (next & 0x3Fu);
    }
    // After a broken sequence only its first byte is skipped, since the byte that broke it may
    // start a character of its own.
    i += valid ? length : 1;
    // Four bytes can hold values above 0x10FFFF, which no surrogate pair can express.
    if (!valid || c > 0x10FFFF) {
      out.push_back(u'\uFFFD');
    } else if (c >= 0x10000) {
      // The 20 bits left are split into two halves of ten: U+1F600 leaves 0xF600, which gives D83D
      // and DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which FromUtf16 sees to. U+20AC
// becomes E2 82 AC, and the zero character a single zero byte.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string FromUtf16(const jchar* chars, jsize length) {
  std::string out;
  // Only a first estimate: one UTF-16 unit can take up to three bytes, so the string may still
  // grow.
  out.reserve(static_cast<std::size_t>(length));
  for (jsize i = 0; i < length; ++i) {
    char32_t c = chars[i];
    // The length is tested before the next unit is read, so a high surrogate at the very end
    // counts as unpaired.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] < 0xE000) {
      // The reverse of the split in ToUtf16: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate without its partner has no valid UTF-8 form.
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// A local reference freed when it goes: what a loop makes, it frees before the next turn.
template <typename T>
class Local {
 public:
  // Takes over the reference, which must be a local one of this env's thread and must not be
  // deleted elsewhere.
  Local(JNIEnv* env, T ref) : _env(env), _ref(ref) {}
  // A copy would delete the same reference a second time.
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
  ~Local() {
    // The JNI allows this call while a Java exception is pending, so it may run during unwinding.
    if (_ref) _env->DeleteLocalRef(_ref);
  }
  T Get() const { return _ref; }
  explicit operator bool() const { return _ref != nullptr; }

 private:
  JNIEnv* _env;
  T _ref;
};

// The frame of local references of one bridge call: everything made locally during the call is
// freed when it ends, also on a thread that never returns to Java.
class LocalFrame {
 public:
  // Declare the frame before any Local in the same scope: destructors run in reverse, so the
  // references are deleted before their frame is popped.
  explicit LocalFrame(JNIEnv* env) : _env(env) {
    // The 16 is the room the VM assures up front. If the push fails the constructor throws, so the
    // destructor does not run and no frame is popped that was never pushed.
    if (_env->PushLocalFrame(16) != 0) {
      _env->ExceptionClear();
      throw JavaError("out of local references");
    }
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  // Passing null carries no reference out, so a result that must survive needs a global reference
  // first, as FromRaw makes.
  ~LocalFrame() { _env->PopLocalFrame(nullptr); }

 private:
  JNIEnv* _env;
};

// The methods of the VM's own classes the bridge reflects with. Their ids stay valid as long as
// their classes are loaded, which for these is as long as the VM runs.
struct Reflection {
  // This one is used across calls and threads, so a local reference would not do. The ids below
  // are no references and need no freeing.
  jclass stringClass = nullptr;  // global
  jmethodID objectToString = nullptr;
  jmethodID classGetName = nullptr;
  jmethodID classIsPrimitive = nullptr;
  jmethodID classGetMethods = nullptr;
  jmethodID classGetConstructors = nullptr;
  jmethodID constructorGetParameterTypes = nullptr;
  jmethodID classGetField = nullptr;
  jmethodID methodGetName = nullptr;
  jmethodID methodGetModifiers = nullptr;
  jmethodID methodGetParameterTypes = nullptr;
  jmethodID methodGetReturnType = nullptr;
  jmethodID fieldGetModifiers = nullptr;
  jmethodID fieldGetType = nullptr;
  jmethodID loaderLoadClass = nullptr;
};

constexpr jint JNI_VERSION = JNI_VERSION_1_6;
constexpr jint STATIC_MODIFIER = 0x0008;  // java.lang.reflect.Modifier.STATIC

// The lock covers only Attach and Detach; calls read the loader and the reflection ids without it.
// So Attach must have returned before other threads use the bridge, and Detach must wait until
// their calls are over.
struct BridgeState {
  std::mutex lock;  // Attach and Detach
  std::atomic<JavaVM*> vm{nullptr};
  Reflection reflection;
  jobject classLoader = nullptr;  // global; none: FindClass
};

// Never destroyed: objects held in statics free their references at exit, after this would be.
BridgeState& Bridge() {
  static BridgeState* state = new BridgeState;
  return *state;
}

// Detaches a thread the bridge attached, when the thread ends.
struct ThreadAttachment {
  // Stays null on threads that Java started or that were attached by others, so those are not
  // detached here.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    // If the bridge has let go of that VM in the meantime, the pointer is not used.
    if (vm && Bridge().vm.load() == vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

// Gives null instead of throwing, so that destructors and copies can use it. A thread the VM does
// not know yet is attached on the way.
JNIEnv* TryEnv() {
  JavaVM* vm = Bridge().vm.load();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION);
  if (status == JNI_OK) return env;
  // Attaching helps only a detached thread; another status, such as an unsupported version, cannot
  // be cured here.
  if (status != JNI_EDETACHED) return nullptr;
#if defined(__ANDROID__)
  // Android's jni.h declares this parameter as JNIEnv**, the desktop one as void**.
  if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
  // Set only after the bridge itself attached the thread, which makes it the one to detach it at
  // the thread's end.
  t_attachment.vm = vm;
  return env;
}

// The throwing form, for work that cannot go on without Java. It tells a missing VM from a thread
// that could not be attached.
JNIEnv* Env() {
  if (!Bridge().vm.load()) throw JavaError("no Java VM is attached to the bridge");
  JNIEnv* env = TryEnv();
  if (!env) throw JavaError("this thread cannot be attached to the Java VM");
  return env;
}

const Reflection& R() { return Bridge().reflection; }

std::string ToStdString(JNIEnv* env, jstring s) {
  // Null becomes an empty string, so a caller that must tell the two apart checks first, as
  // Convert does.
  if (!s) return {};
  // The length counts UTF-16 units and is passed along, so zero characters inside the string are
  // kept.
  jsize length = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (!chars) {
    env->ExceptionClear();
    throw JavaError("out of memory reading a Java string");
  }
  std::string out = FromUtf16(chars, length);
  env->ReleaseStringChars(s, chars);
  return out;
}

// Turns a pending Java exception into a JavaError with the exception's text.
void CheckException(JNIEnv* env) {
  // Called after JNI calls that can raise an exception, because most JNI functions must not be
  // called while one is pending.
  if (!env->ExceptionCheck()) return;
  // The order matters: clearing forgets the exception, so its reference is taken first, and
  // toString may only be called once nothing is pending.
  Local<jthrowable> thrown(env, env->ExceptionOccurred());
  env->ExceptionClear();
  std::string text = "a Java exception";
  // While LoadReflection is still running the id of toString may be null; the general text is used
  // then.
  if (thrown && R().objectToString) {
    Local<jstring> s(env, static_cast<jstring>(env->CallObjectMethod(thrown.Get(), R().objectToString)));
    // The exception's own toString can throw too. That second exception is dropped and the general
    // text stays.
    if (env->ExceptionCheck())
      env->ExceptionClear();
    else if (s)
      text = ToStdString(env, s.Get());
  }
  throw JavaError(text);
}

// Class.getName gives "int" for the primitive and "[J" for a long array; KindOfTypeName relies on
// these forms.
std::string ClassNameOf(JNIEnv* env, jclass c) {
  Local<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(c, R().classGetName)));
  CheckException(env);
  return ToStdString(env, name.Get());
}

jmethodID MethodId(JNIEnv* env, const char* className, const char* name, const char* signature, bool isStatic) {
  Local<jclass> c(env, env->FindClass(className));
  // A class that was not found must stop here, before its null reference reaches the id lookup.
  CheckException(env);
  jmethodID id =
      isStatic ? env->GetStaticMethodID(c.Get(), name, signature) : env->GetMethodID(c.Get(), name, signature);
  CheckException(env);
  return id;
}

// Signatures list the parameters in brackets and then the result:
// "(Ljava/lang/String;)Ljava/lang/Class;" takes a String and gives a Class. A wrong one raises a
// Java exception, which MethodId throws as a JavaError.
void LoadReflection(JNIEnv* env, Reflection& r) {
  LocalFrame frame(env);
  Local<jclass> stringClass(env, env->FindClass("java/lang/String"));
  CheckException(env);
  r.objectToString = MethodId(env, "java/lang/Object", "toString", "()Ljava/lang/String;", false);
  r.classGetName = MethodId(env, "java/lang/Class", "getName", "()Ljava/lang/String;", false);
  r.classIsPrimitive = MethodId(env, "java/lang/Class", "isPrimitive", "()Z", false);
  r.classGetMethods = MethodId(env, "java/lang/Class", "getMethods", "()[Ljava/lang/reflect/Method;", false);
  r.classGetConstructors =
      MethodId(env, "java/lang/Class", "getConstructors", "()[Ljava/lang/reflect/Constructor;", false);
  r.constructorGetParameterTypes =
      MethodId(env, "java/lang/reflect/Constructor", "getParameterTypes", "()[Ljava/lang/Class;", false);
  r.classGetField =
      MethodId(env, "java/lang/Class", "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;", false);
  r.methodGetName = MethodId(env, "java/lang/reflect/Method", "getName", "()Ljava/lang/String;", false);
  r.methodGetModifiers = MethodId(env, "java/lang/reflect/Method", "getModifiers", "()I", false);
  r.methodGetParameterTypes =
      MethodId(env, "java/lang/reflect/Method", "getParameterTypes", "()[Ljava/lang/Class;", false);
  r.methodGetReturnType = MethodId(env, "java/lang/reflect/Method", "getReturnType", "()Ljava/lang/Class;", false);
  r.fieldGetModifiers = MethodId(env, "java/lang/reflect/Field", "getModifiers", "()I", false);
  r.fieldGetType = MethodId(env, "java/lang/reflect/Field", "getType", "()Ljava/lang/Class;", false);
  // Calls through this id are virtual, so a loader's own override of loadClass is what runs.
  r.loaderLoadClass =
      MethodId(env, "java/lang/ClassLoader", "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;", false);
  // Made last, so that a lookup that throws above has not yet created a global reference.
  r.stringClass = static_cast<jclass>(env->NewGlobalRef(stringClass.Get()));
}

// The class loader of the calling thread, as a global reference; none when it has none.
jobject ContextClassLoader(JNIEnv* env) {
  LocalFrame frame(env);
  jmethodID current = MethodId(env, "java/lang/Thread", "currentThread", "()Ljava/lang/Thread;", true);
  jmethodID loader = MethodId(env, "java/lang/Thread", "getContextClassLoader", "()Ljava/lang/ClassLoader;", false);
  Local<jclass> threadClass(env, env->FindClass("java/lang/Thread"));
  CheckException(env);
  Local<jobject> thread(env, env->CallStaticObjectMethod(threadClass.Get(), current));
  CheckException(env);
  Local<jobject> l(env, env->CallObjectMethod(thread.Get(), loader));
  CheckException(env);
  // The global reference is made before the frame ends and frees the local one.
  return l ? env->NewGlobalRef(l.Get()) : nullptr;
}

// The kinds of Java value a result or a parameter has.
enum class EKind { Void, Boolean, Int, Long, Float, Double, Reference, OtherPrimitive };

// Takes names as Class.getName gives them. Whatever is not a primitive or void, arrays like "[I"
// included, is a reference.
EKind KindOfTypeName(std::string_view name) {
  if (name == "void") return EKind::Void;
  if (name == "boolean") return EKind::Boolean;
  if (name == "int") return EKind::Int;
  if (name == "long") return EKind::Long;
  if (name == "float") return EKind::Float;
  if (name == "double") return EKind::Double;
  if (name == "byte" || name == "char" || name == "short") return EKind::OtherPrimitive;
  return EKind::Reference;
}

// The words fit the message in Convert, as in "X.y gives an int, not a long".
const char* KindText(EKind kind) {
  switch (kind) {
    case EKind::Void:
      return "nothing";
    case EKind::Boolean:
      return "a boolean";
    case EKind::Int:
      return "an int";
    case EKind::Long:
      return "a long";
    case EKind::Float:
      return "a float";
    case EKind::Double:
      return "a double";
    case EKind::Reference:
      return "an object";
    case EKind::OtherPrimitive:
      return "a byte, char or short";
  }
  return "?";
}

// One result, its references local to the call's frame.
struct RawResult {
  EKind kind = EKind::Void;
  // Only the union member that belongs to the kind holds a value. A reference in it dies with the
  // call's frame, so Convert must run before that.
  jvalue value{};
};

// The arguments of one call as Java values, with what each needs of a parameter.
struct Arguments {
  // The four lists run in parallel: index i is the same argument in each.
  std::vector<jvalue> values;
  std::vector<EKind> kinds;            // the primitive kind, or Reference
  std::vector<jclass> classes;         // the argument's class for references; null for null
  std::vector<std::string> javaNames;  // for messages

  // Needs an open LocalFrame, since the strings, arrays and classes made here are local references
  // that only the frame frees.
  Arguments(JNIEnv* env, const JavaArgs& args) {
    for (const JavaValue& a : args) {
      jvalue v{};
      EKind kind = EKind::Reference;
      jobject ref = nullptr;
      std::string javaName;
      std::visit(
          [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
              // Kind and reference keep their defaults, Reference and null, which lets Fits match
              // any reference parameter.
              javaName = "null";
            } else if constexpr (std::is_same_v<T, bool>) {
              v.z = x ? JNI_TRUE : JNI_FALSE;
              kind = EKind::Boolean;
              javaName = "boolean";
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
              v.i = x;
              kind = EKind::Int;
              javaName = "int";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
              v.j = x;
              kind = EKind::Long;
              javaName = "long";
            } else if constexpr (std::is_same_v<T, float>) {
              v.f = x;
              kind = EKind::Float;
              javaName = "float";
            } else if constexpr (std::is_same_v<T, double>) {
              v.d = x;
              kind = EKind::Double;
              javaName = "double";
            } else if constexpr (std::is_same_v<T, std::string>) {
              std::u16string u = ToUtf16(x);
              // The length is passed separately, so zero characters inside the text survive. If
              // the string cannot be made, the check after the visit throws.
              ref = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
              javaName = "String";
            } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
              jlongArray array = env->NewLongArray(static_cast<jsize>(x.size()));
              // A failed allocation gives null with an exception pending, so filling is skipped
              // and the check below reports it.
              if (array)
                env->SetLongArrayRegion(array, 0, static_cast<jsize>(x.size()),
                                        reinterpret_cast<const jlong*>(x.data()));
              ref = array;
              javaName = "long[]";
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
              jintArray array = env->NewIntArray(static_cast<jsize>(x.size()));
              if (array)
                env->SetIntArrayRegion(array, 0, static_cast<jsize>(x.size()), reinterpret_cast<const jint*>(x.data()));
              ref = array;
              javaName = "int[]";
            } else {
              // This is the object's own global reference and not a new one, so the argument must
              // stay alive until the call is done.
              ref = static_cast<jobject>(x.Raw());
              javaName = x ? x.ClassName() : "null";
            }
          },
          a.Get());
      CheckException(env);
      // The value is a union: writing the reference for a primitive argument would overwrite the
      // number just stored.
      if (kind == EKind::Reference) v.l = ref;
      values.push_back(v);
      kinds.push_back(kind);
      classes.push_back(ref ? env->GetObjectClass(ref) : nullptr);
      javaNames.push_back(std::move(javaName));
    }
  }

  // Builds text for error messages, such as "print(String, int)".
  std::string Signature(std::string_view method) const {
    std::string out = fmt::format("{}(", method);
    for (std::size_t i = 0; i < javaNames.size(); ++i) out += (i ? ", " : "") + javaNames[i];
    return out + ")";
  }
};

// The argument fits the parameter: a primitive of exactly its kind, a reference of a class
// assignable to it, or null for any reference parameter.
bool Fits(JNIEnv* env, const Arguments& args, std::size_t i, jclass parameter) {
  bool primitive = env->CallBooleanMethod(parameter, R().classIsPrimitive);
  CheckException(env);
  if (args.kinds[i] != EKind::Reference)
    return primitive && KindOfTypeName(ClassNameOf(env, parameter)) == args.kinds[i];
  if (primitive) return false;
  return !args.classes[i] || env->IsAssignableFrom(args.classes[i], parameter);
}

struct FoundMethod {
  jmethodID id = nullptr;
  // Decides which family of JNI call functions Invoke must use.
  EKind returns = EKind::Void;
};

// Every parameter of `a` is assignable to the same parameter of `b`: `a` is at least as specific.
bool AtLeastAsSpecific(JNIEnv* env, jobjectArray a, jobjectArray b) {
  const jsize count = env->GetArrayLength(a);
  for (jsize i = 0; i < count; ++i) {
    Local<jclass> pa(env, static_cast<jclass>(env->GetObjectArrayElement(a, i)));
    Local<jclass> pb(env, static_cast<jclass>(env->GetObjectArrayElement(b, i)));
    if (!env->IsAssignableFrom(pa.Get(), pb.Get())) return false;
  }
  return true;
}

// Of the public members `members` (methods or constructors) that `accept` keeps, the one whose
// parameters take the arguments; of several, the most specific, as Java chooses among overloads
// (a String argument goes to a String parameter before a CharSequence or an Object one). Null when
// none fits. The member is a local reference of the caller's frame.
template <typename Accept>
jobject FindMember(JNIEnv* env, jobjectArray members, jmethodID getParameterTypes, const Arguments& args,
                   Accept&& accept) {
  // The best member and its parameter array are kept and replaced as a pair. If a check throws
  // midway, the caller's frame frees whatever is still held.
  jobject best = nullptr;
  jobjectArray bestParameters = nullptr;
  const jsize count = env->GetArrayLength(members);
  for (jsize m = 0; m < count; ++m) {
    jobject member = env->GetObjectArrayElement(members, m);
    bool keep = false;
    jobjectArray parameters = nullptr;
    if (accept(member)) {
      parameters = static_cast<jobjectArray>(env->CallObjectMethod(member, getParameterTypes));
      CheckException(env);
      // The count is compared first, and the loop stops at the first argument that does not fit.
      keep = static_cast<std::size_t>(env->GetArrayLength(parameters)) == args.values.size();
      for (std::size_t i = 0; keep && i < args.values.size(); ++i) {
        // Freed at each turn, because a class can have far more members and parameters than the
        // frame has assured room for.
        Local<jclass> parameter(env,
                                static_cast<jclass>(env->GetObjectArrayElement(parameters, static_cast<jsize>(i))));
        keep = Fits(env, args, i, parameter.Get());
      }
      // A later member wins only if it is strictly more specific. With (Object) as the best so
      // far, (String) replaces it, as String is assignable to Object but not the reverse. Equal or
      // unrelated parameter lists leave the earlier one in place.
      keep = keep && (!best || (AtLeastAsSpecific(env, parameters, bestParameters) &&
                                !AtLeastAsSpecific(env, bestParameters, parameters)));
    }
    // Each turn either hands its references over to the best pair or deletes them, so their number
    // stays small however long the list is.
    if (keep) {
      if (best) env->DeleteLocalRef(best);
      if (bestParameters) env->DeleteLocalRef(bestParameters);
      best = member;
      bestParameters = parameters;
    } else {
      if (parameters) env->DeleteLocalRef(parameters);
      env->DeleteLocalRef(member);
    }
  }
  // Only the member goes back to the caller, which wraps it in a Local.
  if (bestParameters) env->DeleteLocalRef(bestParameters);
  return best;
}

// The public method of `c` (its own or inherited) named `name`, static or not, whose parameters
// take the arguments; the most specific of them when several do.
std::optional<FoundMethod> FindMethod(JNIEnv* env, jclass c, std::string_view name, bool isStatic,
                                      const Arguments& args) {
  Local<jobjectArray> methods(env, static_cast<jobjectArray>(env->CallObjectMethod(c, R().classGetMethods)));
  CheckException(env);
  Local<jobject> method(env, FindMember(env, methods.Get(), R().methodGetParameterTypes, args, [&](jobject m) {
                          Local<jstring> methodName(env,
                                                    static_cast<jstring>(env->CallObjectMethod(m, R().methodGetName)));
                          CheckException(env);
                          // The name is tested before the modifiers and parameters, so methods
                          // with other names cost few Java calls.
                          if (ToStdString(env, methodName.Get()) != name) return false;
                          jint modifiers = env->CallIntMethod(m, R().methodGetModifiers);
                          CheckException(env);
                          // Static and instance methods are kept strictly apart: a static method
                          // is not found through an object.
                          return ((modifiers & STATIC_MODIFIER) != 0) == isStatic;
                        }));
  if (!method) return std::nullopt;
  Local<jclass> returnType(env, static_cast<jclass>(env->CallObjectMethod(method.Get(), R().methodGetReturnType)));
  CheckException(env);
  FoundMethod found;
  found.returns = KindOfTypeName(ClassNameOf(env, returnType.Get()));
  // Turns the reflected Method into the id that the JNI call functions take. The id remains usable
  // after the Method's reference is freed.
  found.id = env->FromReflectedMethod(method.Get());
  CheckException(env);
  return found;
}

// A new object of `c` from its public constructor that takes the arguments.
jobject Construct(JNIEnv* env, jclass c, const JavaArgs& javaArgs) {
  Arguments args(env, javaArgs);
  Local<jobjectArray> constructors(env, static_cast<jobjectArray>(env->CallObjectMethod(c, R().classGetConstructors)));
  CheckException(env);
  Local<jobject> constructor(
      env, FindMember(env, constructors.Get(), R().constructorGetParameterTypes, args, [](jobject) { return true; }));
  if (!constructor)
    throw JavaError(fmt::format("{} has no public constructor {}", ClassNameOf(env, c), args.Signature("new")));
  jmethodID id = env->FromReflectedMethod(constructor.Get());
  CheckException(env);
  // The new object is a local reference of the caller's frame, so New turns it into a JavaObject
  // before that frame closes.
  jobject made = env->NewObjectA(c, id, args.values.data());
  CheckException(env);
  return made;
}

// Calls `method` on `target`, or on the class `c` when `target` is null.
RawResult Invoke(JNIEnv* env, jclass c, jobject target, std::string_view method, const JavaArgs& javaArgs) {
  Arguments args(env, javaArgs);
  // A null target selects the static lookup. JavaObject::Call rejects null objects beforehand, so
  // they do not end up here as static calls.
  bool isStatic = target == nullptr;
  std::optional<FoundMethod> found = FindMethod(env, c, method, isStatic, args);
  if (!found)
    throw JavaError(fmt::format("{} has no public {}method {}", ClassNameOf(env, c), isStatic ? "static " : "",
                                args.Signature(method)));
  const jvalue* a = args.values.data();
  RawResult r;
  r.kind = found->returns;
  // The JNI has one call function per result type, and using the wrong one is undefined, so the
  // type found by reflection decides.
  switch (found->returns) {
    case EKind::Void:
      isStatic ? env->CallStaticVoidMethodA(c, found->id, a) : env->CallVoidMethodA(target, found->id, a);
      break;
    case EKind::Boolean:
      r.value.z =
          isStatic ? env->CallStaticBooleanMethodA(c, found->id, a) : env->CallBooleanMethodA(target, found->id, a);
      break;
    case EKind::Int:
      r.value.i = isStatic ? env->CallStaticIntMethodA(c, found->id, a) : env->CallIntMethodA(target, found->id, a);
      break;
    case EKind::Long:
      r.value.j = isStatic ? env->CallStaticLongMethodA(c, found->id, a) : env->CallLongMethodA(target, found->id, a);
      break;
    case EKind::Float:
      r.value.f = isStatic ? env->CallStaticFloatMethodA(c, found->id, a) : env->CallFloatMethodA(target, found->id, a);
      break;
    case EKind::Double:
      r.value.d =
          isStatic ? env->CallStaticDoubleMethodA(c, found->id, a) : env->CallDoubleMethodA(target, found->id, a);
      break;
    case EKind::Reference:
      r.value.l =
          isStatic ? env->CallStaticObjectMethodA(c, found->id, a) : env->CallObjectMethodA(target, found->id, a);
      break;
    case EKind::OtherPrimitive:
      // Thrown before anything is invoked, so the Java method has not run and has had no effect.
      throw JavaError(fmt::format("{} returns a byte, char or short, which the bridge does not read", method));
  }
  // The value means nothing if the method threw, so this check comes before the result is handed
  // on.
  CheckException(env);
  return r;
}

// Finds the field through Class.getField, which sees public fields, inherited ones included. An
// unknown name raises a Java exception, thrown on as a JavaError.
RawResult ReadStatic(JNIEnv* env, jclass c, std::string_view field) {
  std::u16string name16 = ToUtf16(field);
  Local<jstring> name(env,
                      env->NewString(reinterpret_cast<const jchar*>(name16.data()), static_cast<jsize>(name16.size())));
  CheckException(env);
  Local<jobject> f(env, env->CallObjectMethod(c, R().classGetField, name.Get()));
  CheckException(env);
  jint modifiers = env->CallIntMethod(f.Get(), R().fieldGetModifiers);
  CheckException(env);
  // An instance field's id must not reach the static getters below.
  if ((modifiers & STATIC_MODIFIER) == 0)
    throw JavaError(fmt::format("{}.{} is not static", ClassNameOf(env, c), field));
  Local<jclass> type(env, static_cast<jclass>(env->CallObjectMethod(f.Get(), R().fieldGetType)));
  CheckException(env);
  jfieldID id = env->FromReflectedField(f.Get());
  CheckException(env);
  RawResult r;
  r.kind = KindOfTypeName(ClassNameOf(env, type.Get()));
  switch (r.kind) {
    case EKind::Boolean:
      r.value.z = env->GetStaticBooleanField(c, id);
      break;
    case EKind::Int:
      r.value.i = env->GetStaticIntField(c, id);
      break;
    case EKind::Long:
      r.value.j = env->GetStaticLongField(c, id);
      break;
    case EKind::Float:
      r.value.f = env->GetStaticFloatField(c, id);
      break;
    case EKind::Double:
      r.value.d = env->GetStaticDoubleField(c, id);
      break;
    case EKind::Reference:
      r.value.l = env->GetStaticObjectField(c, id);
      break;
    case EKind::Void:
    case EKind::OtherPrimitive:
      throw JavaError(
          fmt::format("{}.{} is a byte, char or short, which the bridge does not read", ClassNameOf(env, c), field));
  }
  CheckException(env);
  return r;
}

// The result as T, or a JavaError naming what gave it (`what()`) when it is of another kind.
template <typename T, typename What>
T Convert(JNIEnv* env, const RawResult& r, What&& what) {
  // The kind must match exactly, so a Java int read as a 64-bit integer is an error and is not
  // widened. The name is built only on failure, since asking for it can mean calls into Java.
  auto expect = [&](EKind kind) {
    if (r.kind != kind) throw JavaError(fmt::format("{} gives {}, not {}", what(), KindText(r.kind), KindText(kind)));
  };
  if constexpr (std::is_void_v<T>) {
    // A caller asking for nothing may call a method that returns something; the value is dropped.
    return;
  } else if constexpr (std::is_same_v<T, bool>) {
    expect(EKind::Boolean);
    return r.value.z == JNI_TRUE;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    expect(EKind::Int);
    return r.value.i;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    expect(EKind::Long);
    return r.value.j;
  } else if constexpr (std::is_same_v<T, float>) {
    expect(EKind::Float);
    return r.value.f;
  } else if constexpr (std::is_same_v<T, double>) {
    expect(EKind::Double);
    return r.value.d;
  } else if constexpr (std::is_same_v<T, std::string>) {
    expect(EKind::Reference);
    // Null has to be caught first: IsInstanceOf is true for null, and ToStdString would turn it
    // into an empty string.
    if (!r.value.l) throw JavaError(fmt::format("{} gives null, not a String", what()));
    if (!env->IsInstanceOf(r.value.l, R().stringClass))
      throw JavaError(fmt::format("{} gives an object that is not a String", what()));
    return ToStdString(env, static_cast<jstring>(r.value.l));
  } else {
    // A result type without a branch above stops the build here.
    static_assert(std::is_same_v<T, JavaObject>);
    expect(EKind::Reference);
    // Null is allowed and becomes an empty JavaObject. Otherwise the new global reference outlives
    // the call's frame.
    return JavaObject::FromRaw(r.value.l);
  }
}

}  // namespace

// JavaObject

JavaObject::JavaObject(const JavaObject& other) {
  if (!other._ref) return;
  // Each copy owns a global reference of its own. With no VM to ask, the copy is null and nothing
  // is thrown.
  if (JNIEnv* env = TryEnv()) _ref = env->NewGlobalRef(static_cast<jobject>(other._ref));
}

// Hands the reference over without touching the JNI, so it works on any thread and cannot throw.
JavaObject::JavaObject(JavaObject&& other) noexcept : _ref(std::exchange(other._ref, nullptr)) {}

JavaObject& JavaObject::operator=(const JavaObject& other) {
  // The copy is complete before this object changes, and the move assignment then frees the old
  // reference.
  if (this != &other) *this = JavaObject(other);
  return *this;
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
  if (this != &other) {
    // The old reference moves into a temporary, whose destructor frees it at the end of this
    // block.
    JavaObject old(std::move(*this));
    _ref = std::exchange(other._ref, nullptr);
  }
  return *this;
}

JavaObject::~JavaObject() {
  if (!_ref) return;
  // A destructor must not throw. Without a VM, for instance after Detach, the reference is simply
  // let go.
  if (JNIEnv* env = TryEnv()) env->DeleteGlobalRef(static_cast<jobject>(_ref));
}

// The reference passed in is not consumed: its owner still frees it, here mostly the frame of the
// call.
JavaObject JavaObject::FromRaw(void* ref) {
  JavaObject o;
  if (!ref) return o;
  JNIEnv* env = Env();
  o._ref = env->NewGlobalRef(static_cast<jobject>(ref));
  if (!o._ref) CheckException(env);
  return o;
}

// Names the class the object really has at run time, which may be a subclass of the type it was
// declared with.
std::string JavaObject::ClassName() const {
  if (!_ref) return "null";
  JNIEnv* env = Env();
  LocalFrame frame(env);
  Local<jclass> c(env, env->GetObjectClass(static_cast<jobject>(_ref)));
  return ClassNameOf(env, c.Get());
}

bool JavaObject::IsSame(const JavaObject& other) const {
  // With a null on either side the handles can be compared directly, and two nulls are the same.
  if (!_ref || !other._ref) return _ref == other._ref;
  // Two global references to one object have different handles, so Java must compare them.
  return Env()->IsSameObject(static_cast<jobject>(_ref), static_cast<jobject>(other._ref));
}

template <typename R>
R JavaObject::Call(std::string_view method, const JavaArgs& args) const {
  JNIEnv* env = Env();
  // Must come before Invoke, where a null target would mean a static call.
  if (!_ref) throw JavaError(fmt::format("call of {} on a null object", method));
  LocalFrame frame(env);
  auto target = static_cast<jobject>(_ref);
  // Looking up in the object's run-time class also finds public methods that its declared type
  // lacks.
  Local<jclass> c(env, env->GetObjectClass(target));
  RawResult r = Invoke(env, c.Get(), target, method, args);
  // Runs while the frame is still open, as both the result and the class used for the message are
  // local to it.
  return Convert<R>(env, r, [&] { return fmt::format("{}.{}", ClassNameOf(env, c.Get()), method); });
}

// JavaClass

JavaClass::JavaClass(std::string_view name) : _name(name) {
  JNIEnv* env = Env();
  LocalFrame frame(env);
  jobject loader = Bridge().classLoader;
  jobject found;
  if (loader) {
    std::u16string name16 = ToUtf16(name);
    Local<jstring> n(env,
                     env->NewString(reinterpret_cast<const jchar*>(name16.data()), static_cast<jsize>(name16.size())));
    CheckException(env);
    // Class loaders take the dotted name as it is, such as java.lang.String.
    found = env->CallObjectMethod(loader, R().loaderLoadClass, n.Get());
  } else {
    // FindClass wants slashes, so java.lang.String becomes java/lang/String.
    std::string slashed(name);
    for (char& ch : slashed)
      if (ch == '.') ch = '/';
    found = env->FindClass(slashed.c_str());
  }
  CheckException(env);
  if (!found) throw JavaError(fmt::format("no Java class {}", name));
  // A global reference lets the class be used from other threads and after this frame has closed.
  _class = JavaObject::FromRaw(found);
}

template <typename T>
T JavaClass::GetStatic(std::string_view field) const {
  JNIEnv* env = Env();
  LocalFrame frame(env);
  RawResult r = ReadStatic(env, static_cast<jclass>(_class._ref), field);
  return Convert<T>(env, r, [&] { return fmt::format("{}.{}", _name, field); });
}

template <typename R>
R JavaClass::CallStatic(std::string_view method, const JavaArgs& args) const {
  JNIEnv* env = Env();
  LocalFrame frame(env);
  // The null target is what makes Invoke look for a static method.
  RawResult r = Invoke(env, static_cast<jclass>(_class._ref), nullptr, method, args);
  return Convert<R>(env, r, [&] { return fmt::format("{}.{}", _name, method); });
}

JavaObject JavaClass::New(const JavaArgs& args) const {
  JNIEnv* env = Env();
  LocalFrame frame(env);
  return JavaObject::FromRaw(Construct(env, static_cast<jclass>(_class._ref), args));
}

// JavaBridge

void JavaBridge::Attach(JavaVM_* vm) {
  BridgeState& s = Bridge();
  std::lock_guard<std::mutex> guard(s.lock);
  // Attaching the same VM again does nothing, so repeated calls are harmless.
  if (s.vm.load() == vm) return;
  // References and ids belong to one VM, so a second one is refused until Detach.
  if (s.vm.load()) throw JavaError("another Java VM is attached to the bridge");
  if (!vm) return;
  // Stored before the set-up, because Env reads it to reach the VM.
  s.vm.store(vm);
  try {
    JNIEnv* env = Env();
    LoadReflection(env, s.reflection);
    s.classLoader = ContextClassLoader(env);
  } catch (...) {
    // Takes the VM back after a failed set-up, so IsAttached is false and Attach can be tried
    // again.
    s.vm.store(nullptr);
    s.reflection = {};
    throw;
  }
}

void JavaBridge::Detach() {
  BridgeState& s = Bridge();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.vm.load()) return;
  // The global references are freed while the VM is still stored, since TryEnv needs it. If this
  // thread gets no env, they are only forgotten.
  if (JNIEnv* env = TryEnv()) {
    if (s.classLoader) env->DeleteGlobalRef(s.classLoader);
    if (s.reflection.stringClass) env->DeleteGlobalRef(s.reflection.stringClass);
  }
  s.classLoader = nullptr;
  s.reflection = {};
  // Cleared last. JavaObjects that are still alive find no VM afterwards, and their destructors do
  // nothing.
  s.vm.store(nullptr);
}

bool JavaBridge::IsAttached() { return Bridge().vm.load() != nullptr; }

#else  // no JNI in this build: there is never a VM, and every call says so.

namespace {
// Being noreturn, it lets the stubs with a result type end without a return statement.
[[noreturn]] void NoJava() { throw JavaError("this build has no Java bridge"); }
}  // namespace

// Copies and moves carry nothing over, because FromRaw throws in this build and no object here
// refers to anything in Java.
JavaObject::JavaObject(const JavaObject&) {}
JavaObject::JavaObject(JavaObject&&) noexcept {}
JavaObject& JavaObject::operator=(const JavaObject&) { return *this; }
JavaObject& JavaObject::operator=(JavaObject&&) noexcept { return *this; }
JavaObject::~JavaObject() = default;
JavaObject JavaObject::FromRaw(void*) { NoJava(); }
// The answers here and in IsSame are those the JNI build gives for null objects.
std::string JavaObject::ClassName() const { return "null"; }
bool JavaObject::IsSame(const JavaObject&) const { return true; }
template <typename R>
R JavaObject::Call(std::string_view, const JavaArgs&) const {
  NoJava();
}
JavaClass::JavaClass(std::string_view name) : _name(name) { NoJava(); }
template <typename T>
T JavaClass::GetStatic(std::string_view) const {
  NoJava();
}
template <typename R>
R JavaClass::CallStatic(std::string_view, const JavaArgs&) const {
  NoJava();
}
JavaObject JavaClass::New(const JavaArgs&) const { NoJava(); }
void JavaBridge::Attach(JavaVM_* vm) {
  // Passing null is accepted, so only a caller that really has a VM gets the error.
  if (vm) NoJava();
}
void JavaBridge::Detach() {}
bool JavaBridge::IsAttached() { return false; }

#endif

// Shared by both builds; without the JNI the JavaClass constructor throws. The field is read anew
// at each call, so a replaced activity is picked up.
JavaObject JavaBridge::CurrentActivity() {
  const std::string& player = ProjectSettings::JavaPlayerClass();
  // Checked first, so the error names the missing setting and not an unknown class.
  if (player.empty()) throw JavaError("the project settings name no Java player class (javaPlayerClass)");
  JavaObject activity = JavaClass(player).GetStatic<JavaObject>(ACTIVITY_FIELD);
  // The field exists but holds null, which is reported apart from a missing class or field.
  if (!activity) throw JavaError(fmt::format("no running activity in {}.{}", player, ACTIVITY_FIELD));
  return activity;
}

// The result types the bridge reads.
#define HN_JAVA_RESULT(T)                                                  \
  template T JavaObject::Call<T>(std::string_view, const JavaArgs&) const; \
  template T JavaClass::CallStatic<T>(std::string_view, const JavaArgs&) const;
// The template bodies are in this source file, so other files can link only to the types listed
// here. A new result type needs a branch in Convert, a line here and one for GetStatic below,
// which has no void form because a field always has a value.
HN_JAVA_RESULT(void)
HN_JAVA_RESULT(bool)
HN_JAVA_RESULT(std::int32_t)
HN_JAVA_RESULT(std::int64_t)
HN_JAVA_RESULT(float)
HN_JAVA_RESULT(double)
HN_JAVA_RESULT(std::string)
HN_JAVA_RESULT(JavaObject)
#undef HN_JAVA_RESULT

template bool JavaClass::GetStatic<bool>(std::string_view) const;
template std::int32_t JavaClass::GetStatic<std::int32_t>(std::string_view) const;
template std::int64_t JavaClass::GetStatic<std::int64_t>(std::string_view) const;
template float JavaClass::GetStatic<float>(std::string_view) const;
template double JavaClass::GetStatic<double>(std::string_view) const;
template std::string JavaClass::GetStatic<std::string>(std::string_view) const;
template JavaObject JavaClass::GetStatic<JavaObject>(std::string_view) const;

}  // namespace engine
