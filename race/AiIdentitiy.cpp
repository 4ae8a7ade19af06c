#include "race/AiIdentitiy.h"

SKY_REGISTER(AiIdentitiy) {
    t.Field("name", &AiIdentitiy::name);
    t.Field("flag", &AiIdentitiy::flag);
}
