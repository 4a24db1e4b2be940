/*
 * Calls Java by name and JNI signature from the threads of the engine. A call enters through
 * enter(), which gets the thread's environment and pushes a local frame, then looks up the method,
 * turns the arguments into jvalues, calls, and pops the frame. Each step that can throw is
 * followed by threw(), so that no exception stays pending for the next one. The VM pointer is
 * shared by all threads and has to be set first; the attachment is kept per thread.
 */
#include "engine/app/JniBridge.h"

#include "engine/base/Logger.h"
#include "engine/base/Utf8.h"

#include <atomic>

namespace engine
{

namespace
{
// Atomic because setJavaVM() and getEnv() may run on different threads.
std::atomic<JavaVM*> g_vm(nullptr);

// Local references of one call: enough for the class, the strings and the
// result.
const jint kLocalFrame = 16;

// Detaches a thread that the bridge attached when the thread ends.
class Attachment
{
public:
    // Runs at thread exit, through the thread_local below. m_vm is null on threads that were
    // already attached, and those must not be detached here.
    ~Attachment()
    {
        if (m_vm != nullptr)
        {
            m_vm->DetachCurrentThread();
        }
    }
    void attached(JavaVM* vm) { m_vm = vm; }

private:
    JavaVM* m_vm = nullptr;
};

thread_local Attachment t_attachment;

// True, with the exception logged and cleared, when the last step threw.
bool threw(JNIEnv* env, const std::string& what)
{
    if (!env->ExceptionCheck())
    {
        return false;
    }
    // Most JNI functions may not be called while an exception is pending, and Java code would get
    // it once the native call returns.
    env->ExceptionClear();
    logWarning("JNI: %s threw", what.c_str());
    return true;
}

// Arguments as the VM takes them; strings become local references of the
// current frame. False when a string cannot be made.
bool toValues(JNIEnv* env, const std::vector<JniBridge::Arg>& args, std::vector<jvalue>& out,
              const std::string& what)
{
    out.clear();
    for (const JniBridge::Arg& a : args)
    {
        // The union is copied whole, so integers, floats and objects pass unchanged; only a string
        // needs the environment to get its value.
        jvalue v = a.value;
        if (a.kind == JniBridge::Arg::STRING)
        {
            v.l = JniBridge::newString(env, a.text);
            if (v.l == nullptr)
            {
                // A failed NewString can leave an OutOfMemoryError pending, which has to be
                // cleared before the caller goes on.
                threw(env, what);
                logWarning("JNI: no string for %s", what.c_str());
                return false;
            }
        }
        out.push_back(v);
    }
    return true;
}

const jvalue* valuesOf(const std::vector<jvalue>& values)
{
    // A method without arguments takes null; data() of an empty vector need not be null.
    return values.empty() ? nullptr : values.data();
}

// Finds the static method; false (logged) when the class or method is
// missing.
bool findStatic(JNIEnv* env, const std::string& className, const std::string& method,
                const std::string& signature, jclass& cls, jmethodID& id)
{
    cls = env->FindClass(className.c_str());
    if (cls == nullptr)
    {
        // A failed lookup throws as well as returning null, so the exception is cleared before the
        // failure is answered. cls is a local reference that lives until the caller pops its
        // frame.
        threw(env, "FindClass " + className);
        logWarning("JNI: class %s not found", className.c_str());
        return false;
    }
    id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (id == nullptr)
    {
        threw(env, "GetStaticMethodID " + className + "." + method);
        logWarning("JNI: static method %s.%s%s not found", className.c_str(), method.c_str(),
                   signature.c_str());
        return false;
    }
    return true;
}

// The environment with a fresh local frame; null (logged) without a VM.
JNIEnv* enter(const std::string& what)
{
    JNIEnv* env = JniBridge::getEnv();
    if (env == nullptr)
    {
        logWarning("JNI: no Java VM for %s", what.c_str());
        return nullptr;
    }
    // When this fails no frame was pushed, so a caller that gets null must return without
    // PopLocalFrame; after any other result it must pop exactly once.
    if (env->PushLocalFrame(kLocalFrame) != JNI_OK)
    {
        threw(env, what);
        logWarning("JNI: no local frame for %s", what.c_str());
        return nullptr;
    }
    return env;
}
} // namespace

JniBridge::Arg JniBridge::Arg::string(const std::string& text)
{
    Arg a;
    a.kind = STRING;
    a.text = text;
    // Stays null in the Arg itself: toValues() puts the Java string into its own copy, as a string
    // can only be made once an environment is at hand.
    a.value.l = nullptr;
    return a;
}

JniBridge::Arg JniBridge::Arg::integer(jint value)
{
    Arg a;
    a.kind = INT;
    a.value.i = value;
    return a;
}

JniBridge::Arg JniBridge::Arg::real(jfloat value)
{
    Arg a;
    a.kind = FLOAT;
    a.value.f = value;
    return a;
}

JniBridge::Arg JniBridge::Arg::object(jobject value)
{
    Arg a;
    a.kind = OBJECT;
    // The reference is kept as given, so it must stay valid until the call has been made.
    a.value.l = value;
    return a;
}

void JniBridge::setJavaVM(JavaVM* vm)
{
    g_vm = vm;
}

JavaVM* JniBridge::getJavaVM()
{
    return g_vm;
}

JNIEnv* JniBridge::getEnv()
{
    // Read once, so that the check and the calls below use the same pointer even if another thread
    // sets a new one.
    JavaVM* vm = g_vm;
    if (vm == nullptr)
    {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // A thread the VM already knows returns from here and t_attachment stays untouched, so the
    // bridge leaves its attachment to whoever made it.
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (got == JNI_OK)
    {
        return env;
    }
    // Attaching is tried only for JNI_EDETACHED; another error, such as an unsupported version,
    // would not be cured by it.
    if (got != JNI_EDETACHED ||
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    {
        logWarning("JNI: cannot attach the thread");
        return nullptr;
    }
    t_attachment.attached(vm);
    return env;
}

bool JniBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<Arg>& args)
{
    const std::string what = className + "." + method;
    JNIEnv* env = enter(what);
    if (env == nullptr)
    {
        return false;
    }
    jclass cls = nullptr;
    jmethodID id = nullptr;
    std::vector<jvalue> values;
    // The order matters: strings are made only once the method is found, and the call is made only
    // when both steps succeeded.
    bool ok =
        findStatic(env, className, method, signature, cls, id) && toValues(env, args, values, what);
    if (ok)
    {
        env->CallStaticVoidMethodA(cls, id, valuesOf(values));
        ok = !threw(env, what);
    }
    // Reached on success and failure alike; it frees the class and the argument strings, which
    // would otherwise pile up on a thread that does not return to Java.
    env->PopLocalFrame(nullptr);
    return ok;
}

jobject JniBridge::callStaticObjectMethod(const std::string& className, const std::string& method,
                                          const std::string& signature,
                                          const std::vector<Arg>& args)
{
    const std::string what = className + "." + method;
    JNIEnv* env = enter(what);
    if (env == nullptr)
    {
        return nullptr;
    }
    jclass cls = nullptr;
    jmethodID id = nullptr;
    std::vector<jvalue> values;
    jobject result = nullptr;
    if (findStatic(env, className, method, signature, cls, id) && toValues(env, args, values, what))
    {
        jobject local = env->CallStaticObjectMethodA(cls, id, valuesOf(values));
        if (!threw(env, what) && local != nullptr)
        {
            // The local reference dies with the frame below, so the result has to become global
            // before the pop.
            result = env->NewGlobalRef(local);
        }
    }
    env->PopLocalFrame(nullptr);
    return result;
}

bool JniBridge::callVoidMethod(jobject object, const std::string& method,
                               const std::string& signature, const std::vector<Arg>& args)
{
    if (object == nullptr)
    {
        logWarning("JNI: no object for %s", method.c_str());
        return false;
    }
    JNIEnv* env = enter(method);
    if (env == nullptr)
    {
        return false;
    }
    bool ok = false;
    // The class of the object itself, not of a declared type, so methods of a subclass are found
    // too.
    jclass cls = env->GetObjectClass(object);
    jmethodID id =
        cls != nullptr ? env->GetMethodID(cls, method.c_str(), signature.c_str()) : nullptr;
    std::vector<jvalue> values;
    if (id == nullptr)
    {
        threw(env, "GetMethodID " + method);
        logWarning("JNI: method %s%s not found", method.c_str(), signature.c_str());
    }
    else if (toValues(env, args, values, method))
    {
        env->CallVoidMethodA(object, id, valuesOf(values));
        ok = !threw(env, method);
    }
    env->PopLocalFrame(nullptr);
    return ok;
}

void JniBridge::deleteGlobalRef(jobject object)
{
    if (object == nullptr)
    {
        return;
    }
    if (JNIEnv* env = getEnv())
    {
        env->DeleteGlobalRef(object);
    }
}

jstring JniBridge::newString(JNIEnv* env, const std::string& text)
{
    // NewStringUTF wants the VM's own modified UTF-8; UTF-16 takes any text.
    const std::u16string utf16 = Utf8::toUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    // The length counts UTF-16 units, not bytes: U+1F600 is four bytes in UTF-8 and two units
    // here. As it is passed explicitly, a zero character inside the text does not end it.
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                          static_cast<jsize>(utf16.size()));
}

std::string JniBridge::toUtf8(JNIEnv* env, jstring text)
{
    if (text == nullptr)
    {
        return std::string();
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr)
    {
        threw(env, "GetStringChars");
        return std::string();
    }
    // Copied with the length, as the characters need not end in a zero, and before the release,
    // after which chars is invalid.
    const std::u16string utf16(reinterpret_cast<const char16_t*>(chars),
                               static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return Utf8::fromUtf16(utf16);
}

} // namespace engine
