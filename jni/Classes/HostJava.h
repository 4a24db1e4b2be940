#ifndef GAME_HOSTJAVA_H
#define GAME_HOSTJAVA_H

// The Java side of the host, named in one place: the activity class that
// declares the game's native entries and whose static operations the game
// calls.

// The exported symbol of a native entry of the activity class.
#define GAME_HOST_ENTRY(name) Java_game_host_GameActivity_##name

namespace hostjava
{
const char* const kActivityClass = "game/host/GameActivity";

// Opens a link in the phone's browser.
const char* const kOpenUrl = "openUrl";
const char* const kOpenUrlSignature = "(Ljava/lang/String;)V";

// The activity object, whose onExitSdk closes the publisher SDK before the
// game quits.
const char* const kGetMainActive = "getMainActive";
const char* const kGetMainActiveSignature = "()Ljava/lang/Object;";
const char* const kOnExitSdk = "onExitSdk";
const char* const kOnExitSdkSignature = "()V";
// Takes the payment of a real-money order: the order id and the amount.
const char* const kOnPay = "onPay";
const char* const kOnPaySignature = "(Ljava/lang/String;F)V";
} // namespace hostjava

#endif
