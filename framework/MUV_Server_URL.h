#pragma once
// An endpoint record set in the scene.

#include <string>

namespace Corvander {

struct MUV_Server_URL {
    std::string url;
    std::string response;
};

}  // namespace Corvander
