/*
 * Defines the shared reference that each newly created component overwrites with itself.
 */
#include "framework/MUV_Database.h"

namespace Corvander {

engine::Ref<MUV_Database> MUV_Database::instance_;

}  // namespace Corvander
