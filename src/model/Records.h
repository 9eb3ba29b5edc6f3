#pragma once
// Every record the queries return.
#include "model/CourseRecords.h"
#include "model/EquipmentRecords.h"
#include "model/PlayRecords.h"
