#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The Java VM's own type, as the JNI header declares it in C++.
struct JavaVM_;

namespace engine {

// The bridge to the Java side of the platform, over JNI. On the phone the real Java classes answer;
// on the desktop a test starts a JVM with stand-in classes and the same calls run for real.
//
// The VM is the process's: JNI allows one per process, and the bridge holds it for every world.
// Calls may come from any thread: a thread the VM does not know is attached on its first call and
// detached when it ends. Each call runs in its own frame of local references, so nothing the call
// made locally outlives it, however often it is repeated; what a call hands back is held by a
// global reference (JavaObject) that its owner frees.
//
// Every failure throws JavaError: a Java exception (its text, as "java.lang.SecurityException:
// message"), a class, field or method that is not there, a null object, a result of another kind
// than asked, no VM. The caller guards its calls and logs the message; the VM is left with no
// exception pending, so the next call runs normally.

class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JavaClass;
class JavaValue;

// A Java object held by a global reference, or null. Copies hold references of their own.
class JavaObject {
 public:
  JavaObject() = default;
  JavaObject(const JavaObject& other);
  JavaObject(JavaObject&& other) noexcept;
  JavaObject& operator=(const JavaObject& other);
  JavaObject& operator=(JavaObject&& other) noexcept;
  ~JavaObject();

  bool IsNull() const { return _ref == nullptr; }
  explicit operator bool() const { return _ref != nullptr; }

  // Calls the public instance method `method` whose parameters take `args` (see JavaValue) and
  // gives back its result as R: void (any result is dropped), bool, std::int32_t, std::int64_t,
  // float, double, std::string or JavaObject.
  template <typename R = void>
  R Call(std::string_view method, const std::vector<JavaValue>& args) const;
  template <typename R = void>
  R Call(std::string_view method) const;

  // The object's class name, as "android.os.VibrationEffect$OneShot".
  std::string ClassName() const;
  // The same object (as Java's == says); two nulls are the same.
  bool IsSame(const JavaObject& other) const;

  // For platform code that talks JNI itself: the jobject, valid while this holds it, and a new
  // global reference to a jobject of any kind (local, global or weak).
  void* Raw() const { return _ref; }
  static JavaObject FromRaw(void* ref);

 private:
  friend class JavaBridge;
  friend class JavaClass;
  void* _ref = nullptr;
};

// One argument of a call, boxed by its C++ type, which decides the Java parameter it fits:
// bool → boolean, std::int32_t → int, std::int64_t → long, float, double, text → String,
// std::vector<std::int64_t> → long[], std::vector<std::int32_t> → int[], a JavaObject → a parameter
// of its class or a superclass, null → any reference parameter. There is no widening: an int does
// not fit a long parameter, so a call names the Java types it means.
class JavaValue {
 public:
  using Value = std::variant<std::nullptr_t, bool, std::int32_t, std::int64_t, float, double, std::string,
                             std::vector<std::int64_t>, std::vector<std::int32_t>, JavaObject>;

  JavaValue(std::nullptr_t) : _value(nullptr) {}
  JavaValue(bool v) : _value(v) {}
  JavaValue(std::int32_t v) : _value(v) {}
  JavaValue(std::int64_t v) : _value(v) {}
  JavaValue(float v) : _value(v) {}
  JavaValue(double v) : _value(v) {}
  JavaValue(const char* v) : _value(std::string(v)) {}
  JavaValue(std::string v) : _value(std::move(v)) {}
  JavaValue(std::vector<std::int64_t> v) : _value(std::move(v)) {}
  JavaValue(std::vector<std::int32_t> v) : _value(std::move(v)) {}
  JavaValue(JavaObject v) : _value(std::move(v)) {}

  const Value& Get() const { return _value; }

 private:
  Value _value;
};

using JavaArgs = std::vector<JavaValue>;

template <typename R>
R JavaObject::Call(std::string_view method) const {
  return Call<R>(method, JavaArgs{});
}

// A Java class, found by its binary name ("android.os.Build$VERSION"), held like an object.
class JavaClass {
 public:
  // Finds the class through the class loader the bridge was given (the application's), or the
  // VM's. Throws JavaError when there is none of that name.
  explicit JavaClass(std::string_view name);

  const std::string& Name() const { return _name; }
  // The class object (java.lang.Class).
  const JavaObject& Object() const { return _class; }

  // Reads the public static field `field` as T: bool, std::int32_t, std::int64_t, float, double,
  // std::string or JavaObject. The field's Java type must be T's (any reference type for JavaObject).
  template <typename T>
  T GetStatic(std::string_view field) const;

  // Calls the public static method `method`, as JavaObject::Call does an instance method.
  template <typename R = void>
  R CallStatic(std::string_view method, const JavaArgs& args = {}) const;

  // A new object from the public constructor whose parameters take `args` (`new File(path)`).
  JavaObject New(const JavaArgs& args = {}) const;

 private:
  std::string _name;
  JavaObject _class;
};

class JavaBridge {
 public:
  // The platform hands over its VM: on the phone when the library is loaded, on the desktop when a
  // test has started one. The calling thread's class loader (its context loader) is kept to find
  // classes from every thread, as the phone's system loader does not know the application's
  // classes. None detaches the bridge; JavaObjects still alive then are left to the VM.
  static void Attach(JavaVM_* vm);
  static void Detach();
  // A VM is attached: the platform runs Java. False on the desktop game and in a build without Java.
  static bool IsAttached();

  // The static field of the product's Java player class (ProjectSettings::JavaPlayerClass) that
  // holds the running activity.
  static constexpr const char* ACTIVITY_FIELD = "activity";

  // The running activity, read from the player class. Throws JavaError when there is none, or when
  // the project settings name no player class.
  static JavaObject CurrentActivity();
};

}  // namespace engine
