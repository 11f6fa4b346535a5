#pragma once

#include "music/Beat.h"
