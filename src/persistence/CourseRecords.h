#pragma once
// The records moved below the database so the physics can use them without it.
#include "model/CourseRecords.h"
