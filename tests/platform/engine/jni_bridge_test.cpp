// The JNI bridge against a real Java VM, started in this process with the
// Java host's classes.
#include "engine/app/JniBridge.h"
#include "engine/base/Logger.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <thread>

using engine::JniBridge;

namespace
{

// Slash form, as JNI spells class names; the log lines checked below repeat it unchanged.
const char* const kActivity = "game/host/GameActivity";

// The process's one VM, made on first use and kept to the end.
JavaVM* startVm()
{
    // The initializer of a function-local static runs once, so a failure is kept as well: a null
    // result goes to every later caller without another attempt.
    static JavaVM* vm = []() -> JavaVM*
    {
        void* jvm = dlopen(GAME_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
        if (jvm == nullptr)
        {
            return nullptr;
        }
        typedef jint (*CreateVm)(JavaVM**, void**, void*);
        CreateVm create = reinterpret_cast<CreateVm>(dlsym(jvm, "JNI_CreateJavaVM"));
        if (create == nullptr)
        {
            return nullptr;
        }
        // The option points into this string's buffer, so the string has to live until create()
        // has returned.
        std::string classPath = std::string("-Djava.class.path=") + GAME_JAVA_HOST_JAR;
        JavaVMOption options[1];
        options[0].optionString = &classPath[0];
        options[0].extraInfo = nullptr;
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 1;
        args.options = options;
        // With JNI_FALSE an option the VM does not know makes the creation fail instead of being
        // passed over.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        // A successful creation also attaches the calling thread. The env it yields is dropped
        // here because the tests get theirs from JniBridge::getEnv().
        if (create(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        {
            return nullptr;
        }
        return made;
    }();
    return vm;
}

class JniBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        // The skip returns from SetUp, so no VM is started and the test body is left out, but
        // TearDown still runs.
        GTEST_SKIP() << "a Java VM does not run under the address sanitizer";
#endif
        JavaVM* vm = startVm();
        ASSERT_NE(nullptr, vm);
        JniBridge::setJavaVM(vm);
        engine::Logger::getInstance().clear();
    }
    void TearDown() override
    {
        // Only the bridge's pointer is reset. The VM itself stays alive in startVm() and is handed
        // over again by the next SetUp.
        JniBridge::setJavaVM(nullptr);
    }

    static std::string recorded()
    {
        jobject text =
            JniBridge::callStaticObjectMethod(kActivity, "recorded", "()Ljava/lang/String;");
        // The text is converted before its reference is deleted, since the conversion reads the
        // Java string through it.
        const std::string out = JniBridge::toUtf8(JniBridge::getEnv(), static_cast<jstring>(text));
        JniBridge::deleteGlobalRef(text);
        return out;
    }

    static bool logged(const std::string& line)
    {
        return engine::Logger::getInstance().hasLine(line);
    }

    static bool pendingException()
    {
        return JniBridge::getEnv()->ExceptionCheck() == JNI_TRUE;
    }
};

TEST_F(JniBridgeTest, StaticAndObjectCallsReachTheHostActivity)
{
    // Text from outside: a cut character and a stray byte are repaired, a
    // character outside the basic plane and a NUL arrive whole.
    const char raw[] = "http://a/\xF0\x9F\x98\x80?x=\xE4\xB8&y=\x80\0z";
    // sizeof counts the closing terminator, hence the minus one. The explicit length keeps the
    // embedded NUL and the z behind it, where a plain C string would stop.
    const std::string url(raw, sizeof raw - 1);
    ASSERT_TRUE(JniBridge::callStaticVoidMethod(kActivity, "openUrl", "(Ljava/lang/String;)V",
                                                {JniBridge::Arg::string(url)}));
    jobject activity =
        JniBridge::callStaticObjectMethod(kActivity, "getMainActive", "()Ljava/lang/Object;");
    ASSERT_NE(nullptr, activity);
    EXPECT_TRUE(JniBridge::callVoidMethod(activity, "onExitSdk", "()V"));
    JniBridge::deleteGlobalRef(activity);

    // U+FFFD in UTF-8. The cut pair E4 B8 yields one replacement, not one for each byte, and the
    // lone 80 yields another.
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string expected = "openUrl http://a/\xF0\x9F\x98\x80?x=" + fffd + "&y=" + fffd +
                                 std::string("\0z", 2) + "\ngetMainActive\nonExitSdk";
    // Only the tail is compared, because the host's record lives in the shared VM and may begin
    // with lines from other tests.
    EXPECT_EQ(expected, recorded().substr(recorded().size() - expected.size()));
}

TEST_F(JniBridgeTest, MissingClassesAndMethodsAndThrowingCallsFailCleared)
{
    EXPECT_FALSE(JniBridge::callStaticVoidMethod("no/such/Host", "openUrl", "()V"));
    // A failed lookup leaves a Java exception pending, and few JNI functions may be called in that
    // state, so the bridge has to clear it before returning.
    EXPECT_FALSE(pendingException());
    EXPECT_TRUE(logged("JNI: class no/such/Host not found"));

    // The method exists, but not with an int parameter. JNI looks methods up by name and signature
    // together.
    EXPECT_FALSE(JniBridge::callStaticVoidMethod(kActivity, "openUrl", "(I)V"));
    EXPECT_FALSE(pendingException());
    EXPECT_TRUE(logged("JNI: static method game/host/GameActivity.openUrl(I)V not found"));

    jobject activity =
        JniBridge::callStaticObjectMethod(kActivity, "getMainActive", "()Ljava/lang/Object;");
    EXPECT_FALSE(JniBridge::callVoidMethod(activity, "onPay", "()V"));
    EXPECT_FALSE(pendingException());
    EXPECT_TRUE(logged("JNI: method onPay()V not found"));
    JniBridge::deleteGlobalRef(activity);

    // Calls that throw.
    EXPECT_FALSE(JniBridge::callStaticVoidMethod("java/lang/System", "loadLibrary",
                                                 "(Ljava/lang/String;)V",
                                                 {JniBridge::Arg::string("no-such-library")}));
    EXPECT_FALSE(pendingException());
    EXPECT_TRUE(logged("JNI: java/lang/System.loadLibrary threw"));
    // A call that returns an object has no bool to report with, so the thrown exception shows as a
    // null result.
    EXPECT_EQ(nullptr, JniBridge::callStaticObjectMethod(
                           "java/lang/Class", "forName", "(Ljava/lang/String;)Ljava/lang/Class;",
                           {JniBridge::Arg::string("no.such.Class")}));
    EXPECT_FALSE(pendingException());
}

TEST_F(JniBridgeTest, AThreadTheVmDoesNotKnowIsAttached)
{
    bool called = false;
    bool hadEnv = false;
    std::thread other(
        [&]
        {
            hadEnv = JniBridge::getEnv() != nullptr;
            called = JniBridge::callStaticVoidMethod(kActivity, "openUrl", "(Ljava/lang/String;)V",
                                                     {JniBridge::Arg::string("from a thread")});
        });
    // The flags are plain bools written by the other thread; joining first makes them fit to read
    // here.
    other.join();
    EXPECT_TRUE(hadEnv);
    EXPECT_TRUE(called);
    EXPECT_NE(std::string::npos, recorded().find("openUrl from a thread"));
}

} // namespace
