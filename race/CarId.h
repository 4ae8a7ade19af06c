#pragma once
// A car's id (its model name) from its object's name: the name without its first 3 characters ("Car"), cut
// before the first space and then before the first "(". "Car7 (Clone)" gives "7", "CarGT(Clone)" gives "GT";
// a name of 3 characters or fewer gives the empty id. A placed car, its template and every copy share an id.
#include <string>
#include <string_view>

std::string CarIdFromName(std::string_view objectName);
