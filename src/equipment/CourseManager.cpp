#include "equipment/CourseManager.h"

#include "core/LogManager.h"
#include "persistence/DataAccess.h"

namespace kestrin {

void CourseManager::PurchaseCourse(int courseId, int biomeTypeId) {
  DataAccess::PurchaseCourse(courseId);
  DataAccess::PurchaseBiome(biomeTypeId);
  LogManager::Write("CourseManager: opened course " + std::to_string(courseId) + " and biome " +
                    std::to_string(biomeTypeId) + ".");
}

}  // namespace kestrin
