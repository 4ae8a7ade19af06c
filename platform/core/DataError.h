#pragma once
// An error in authored data. It names the file, the object path and the field, so the message alone tells the
// author what to fix; the program reports it and exits non-zero before the game starts.
#include <stdexcept>
#include <string>

namespace sky {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string objectPath, std::string field, const std::string& message);

    const std::string file;
    const std::string objectPath;
    const std::string field;
};

}  // namespace sky
