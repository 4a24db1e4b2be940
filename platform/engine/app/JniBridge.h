#pragma once

#include <jni.h>
#include <string>
#include <vector>

namespace engine
{

// The engine's way into the Java VM of the host. The host's library-load
// entry hands the VM over; calls then find a static method of a Java class,
// or a method of a Java object, by name and JNI signature and call it.
//
// Every failure (no VM, a missing class or method, a Java exception from the
// lookup or the call) is logged, the exception cleared, and answered as
// false or null, so callers can fall back. Without a VM (tests, tools) every
// call fails that way.
class JniBridge
{
public:
    // One argument of a call.
    struct Arg
    {
        enum Kind
        {
            STRING,
            INT,
            FLOAT,
            OBJECT
        };

        // Text goes to Java as a string; ill-formed UTF-8 in it becomes
        // U+FFFD first, as the VM's string call demands well-formed text.
        static Arg string(const std::string& text);
        static Arg integer(jint value);
        static Arg real(jfloat value);
        static Arg object(jobject value);

        Kind kind;
        std::string text;
        jvalue value;
    };

    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching a thread that the VM does
    // not know yet (detached again when the thread ends); null without a VM.
    static JNIEnv* getEnv();

    // className as "java/lang/String". True when the call returned normally.
    static bool callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<Arg>& args = std::vector<Arg>());
    // A method with an object result: a global reference to it that the
    // caller gives back with deleteGlobalRef(), or null.
    static jobject callStaticObjectMethod(const std::string& className, const std::string& method,
                                          const std::string& signature,
                                          const std::vector<Arg>& args = std::vector<Arg>());
    static bool callVoidMethod(jobject object, const std::string& method,
                               const std::string& signature,
                               const std::vector<Arg>& args = std::vector<Arg>());
    static void deleteGlobalRef(jobject object);

    // A Java string of UTF-8 text (ill-formed parts replaced), as a local
    // reference of env; null when it cannot be made.
    static jstring newString(JNIEnv* env, const std::string& text);
    // A Java string's text as UTF-8 (an unpaired surrogate becomes U+FFFD);
    // the Java characters are released again. Empty for null.
    static std::string toUtf8(JNIEnv* env, jstring text);

private:
    JniBridge() = delete;
};

} // namespace engine
