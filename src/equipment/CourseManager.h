#pragma once
// Opens what coins buy on the course side: a course together with its biome, and the prices
// of a course and of its blue tee and blue basket. The purchase does not test the balance: the
// screens offer it only while the player can pay.
#include "core/Singleton.h"
#include "persistence/CourseRecords.h"

namespace kestrin {

class CourseManager : public Singleton<CourseManager> {
 public:
  // Opens the course and every biome row of its biome type.
  void PurchaseCourse(int courseId, int biomeTypeId);

  // What a locked course costs.
  static int CoursePrice(const Course& course) { return course.SeasonPassCost; }
  // The blue tee and the blue basket each cost 5 more than the course itself.
  static constexpr int BlueLengthSurcharge = 5;
  static int BlueTeePrice(const Course& course) { return course.SeasonPassCost + BlueLengthSurcharge; }
  static int BlueBasketPrice(const Course& course) { return course.SeasonPassCost + BlueLengthSurcharge; }
};

}  // namespace kestrin
