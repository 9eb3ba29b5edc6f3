#pragma once
// Every record the queries return.
#include "persistence/CourseRecords.h"
#include "persistence/EquipmentRecords.h"
#include "persistence/PlayRecords.h"
