#include "levels/EnvironmentTheme.h"

SKY_REGISTER(EnvironmentTheme) {
    t.Field("themeName", &EnvironmentTheme::themeName);
    t.Field("themeIcon", &EnvironmentTheme::themeIcon);
    t.Field("themeContainer", &EnvironmentTheme::themeContainer);
    t.Field("environmentPrefab", &EnvironmentTheme::environmentPrefab);
    t.Field("roadTexture", &EnvironmentTheme::roadTexture);
    t.Field("roadSideColor", &EnvironmentTheme::roadSideColor);
    t.Field("skyBoxMaterial", &EnvironmentTheme::skyBoxMaterial);
    t.Field("fogColor", &EnvironmentTheme::fogColor);
    t.Field("fogStartDistance", &EnvironmentTheme::fogStartDistance);
    t.Field("fogEndDistance", &EnvironmentTheme::fogEndDistance);
}
