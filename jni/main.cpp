// The native entries that the host's Java activity calls (class named in
// HostJava.h).
#include "GameApp.h"
#include "HostHandOff.h"
#include "HostJava.h"
#include "engine/app/Director.h"
#include "engine/app/JniBridge.h"
#include "engine/app/View.h"

#include <jni.h>

extern "C"
{

    JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
    {
        engine::JniBridge::setJavaVM(vm);
        return JNI_VERSION_1_4;
    }

    // The first GL surface: the frame size, then the one application of the
    // process, which lives as long as the process. A re-created surface finds
    // the view set and changes nothing.
    JNIEXPORT void JNICALL GAME_HOST_ENTRY(nativeInit)(JNIEnv* /*env*/, jclass /*cls*/, jint width,
                                                       jint height)
    {
        if (engine::Director::getInstance().getView() != NULL)
        {
            return;
        }
        engine::View::getInstance().setFrameSize(static_cast<float>(width),
                                                 static_cast<float>(height));
        GameApp* app = new GameApp;
        app->run();
    }

    // Any thread of the host: the calls wait for the game thread's next frame.
    JNIEXPORT void JNICALL GAME_HOST_ENTRY(loginBySid)(JNIEnv* env, jclass /*cls*/, jstring sid)
    {
        if (sid == NULL)
        {
            return;
        }
        HostHandOff::getInstance().postLogin(engine::JniBridge::toUtf8(env, sid));
    }

    JNIEXPORT void JNICALL GAME_HOST_ENTRY(logOut)(JNIEnv* /*env*/, jclass /*cls*/)
    {
        HostHandOff::getInstance().postLogOut();
    }

} // extern "C"
