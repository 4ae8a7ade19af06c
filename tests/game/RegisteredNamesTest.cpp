// The game's fields and operations are registered under the names the scenes, the templates and the
// automation driver use: a name dropped or misspelt in a registration leaves authored data unread and a
// driver's call unanswered, with nothing else to tell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"

namespace {

struct Names {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> operations;
};

// Every type of the race, the decorations, the themes, the shop and the reward, with what it carries.
const std::vector<Names>& GameNames() {
    static const std::vector<Names> names = {
        {"PlayerScript",
         {"rig", "introBoostFX_right", "introBoostFX_left", "introBoostFXPlaying", "carID", "carType"},
         {"SetCarID", "GetMaxFOV", "GetMinFOV", "GetCamHeight", "StartBoostFX", "StopBoostFX", "RespawnPlayer", "Win"}},
        {"Vexa_Waypoint",
         {"checkPointTrigger", "checkPoint", "order", "useAsRespawnPoint", "AITeleportAvailable"},
         {"TeleportAI", "IsPointRenderedByCamera"}},
        {"Checkpoint", {"parentWaypoint"}, {}},
        {"WayPointsIns", {"WpObj", "StartP", "DistToIns", "wayPointHolder"}, {}},
        {"Vexa_AIBrakeZone", {"targetSpeed"}, {}},
        {"WaypointContainer", {"waypoints", "roadWidth"}, {}},
        {"VehicleRegistry", {"activePlayerVehicle", "activePlayerCamera"}, {}},
        {"VehicleController",
         {"isPlayerInBreakZone", "RaceID", "raceProgress", "respawnPoint", "forceBreak", "finishBrake", "playerScript",
          "playerCam", "turboUI"},
         {"AdjustCarCamera", "IsSpecialBreakControlActive"}},
        {"AIDriver",
         {"hitTimer", "hitActive", "hitCoolDown", "killed", "raceFinished", "identityBlob", "raceIdentity", "carID",
          "carType", "AILoginFX"},
         {"SetCarID", "TeleportAI", "HitByPlayer"}},
        {"RaceManager",
         {"aiIdentities", "raceCars", "playerPos", "AIkillCount", "AI_prefabs"},
         {"GetRandomAiIdentity", "UpdateLeaderBoard", "AddEnemyKillCount"}},
        {"AiIdentitiy", {"name", "flag"}, {}},
        {"AiPrefab", {"prefab", "isUsedInLevel"}, {}},
        {"LeaderboardItem", {"parent", "name", "reward", "bg", "kills"}, {}},
        {"TurboGaugeTapper",
         {"default_zRot", "current_zRot", "turbo", "MIN_WIN_TURBO", "MAX_WIN_TURBO"},
         {"IsTurboActive"}},
        {"Vexa_Inputs",
         {"throttleInput", "brakeInput", "steerInput", "clutchInput", "handbrakeInput", "boostInput", "gearInput"},
         {}},
        {"SwerveToWheel", {"rt"}, {}},
        {"CarController",
         {"FrontLeftWheelCollider", "FrontRightWheelCollider", "RearLeftWheelCollider", "RearRightWheelCollider", "rg",
          "speed"},
         {}},
        {"ChaseCamera",
         {"windFX", "windFXPlaying", "windStartSpeed", "windBoostOnce", "windSecondBoost"},
         {"SetWindFX"}},
        {"FinishPlatform", {"winFXList"}, {"PlayWinFX"}},
        {"Flag", {"target", "plText", "offsite", "Flags", "Names", "cam", "mesh"}, {"RandomFlag"}},
        {"BlobFollow", {"blob", "heightDiff", "playerCoM"}, {}},
        {"Rotate", {"rotateSpeed", "_rotate"}, {}},
        {"EnvironmentTheme",
         {"themeName", "themeIcon", "themeContainer", "environmentPrefab", "roadTexture", "roadSideColor",
          "skyBoxMaterial", "fogColor", "fogStartDistance", "fogEndDistance"},
         {}},
        {"EnvironmentManager",
         {"themes", "spawnedThemePrefab", "currentTheme", "themeCycleLenght", "roadUpperMaterial", "roadSideMaterial",
          "themeIndex"},
         {"Init", "CalculateThemeIndex", "ClearEnvironment", "ApplyTheme", "SetTheme", "SetRandomTheme"}},
        {"EnvProgHelper", {"progSlider", "currentThemeIcon", "nextThemeIcon"}, {}},
        {"ShopItem", {"shopItemType", "price", "itemId", "itemPic", "itemPrefab", "isUnlocked"}, {}},
        {"ShopManager",
         {"itemUi", "scrollArea", "shopTab_1_Btn", "shopTab_2_Btn", "rvButton", "activeShopItemType", "currencyLabel",
          "localShopView", "localShopButton", "localCloseButton", "shopItems_1", "shopItems_2"},
         {"Init", "OnShopTab_1_Clicked", "OnShopTab_2_Clicked", "BuyItem", "GetItemById", "UpdateInGameGemsLabel",
          "OpenShopOnTap", "CloseShopOnTap", "GetCoins", "GiveRewardOnComplete", "CleanUpPreviousInit",
          "SyncShopWithSavedData"}},
        {"ShopUiItem",
         {"itemImage", "itemPrice", "lockedColor", "unlockedColor", "activeColor", "b"},
         {"Init", "OnSelectButtonTapped", "BuyIfCanAfford"}},
        {"RewardManager", {"shopItemIndex", "tmp"}, {"GetCurrentLevelReward", "CalculateIndex", "DebugWin", "Test"}},
        {"WinRewardView",
         {"rewardImg", "rvButton", "rvNoThanksButtn", "fadeOut", "rewardShopItem", "Firework", "colorsFX", "parent"},
         {"Init", "FallingConfettiFX", "CreateImage", "RenderView", "ShowNoThanks", "GetReward", "GiveRewardOnComplete",
          "DeclineReward"}},
        {"GameManager",
         {"inGame", "levelFinished", "levelScore", "turboTapper", "windEffectPrefab", "enemiesFinishAllowed"},
         {"AddCountToFinishedEnemies", "SpawnNewCarForPlayer", "ChangeSteeringWheel", "WinGameAtCurrentLevel",
          "ReloadScene"}},
        {"MenuManager", {"racePositionLabel", "enemyKillCountLabel", "shopView", "mainView"}, {"ShowGameplayFeedback"}},
    };
    return names;
}

}  // namespace

TEST(RegisteredNames, EveryFieldAndOperationOfTheGameIsReachedByItsName) {
    for (const Names& n : GameNames()) {
        const sky::TypeInfo* type = sky::TypeRegistry::Find(n.type);
        ASSERT_NE(type, nullptr) << n.type;
        for (const char* field : n.fields)
            EXPECT_NE(type->FindField(field), nullptr) << n.type << "." << field << " (field)";
        for (const char* operation : n.operations)
            EXPECT_NE(type->FindMethod(operation), nullptr) << n.type << "." << operation << " (operation)";
    }
}
