#pragma once
// The play menu's "My Courses": its button on the setup page, the list of the player's courses
// (a pop-up over the page) and the course maker beside the preview, with the MyCoursesManager
// that drives them. A UI script reaches them as "MyCoursesPanel/MyCourseRow1/PlayButton",
// "CourseMakerPanel/AddHoleButton" ...
namespace kestrin {

class MyCoursesManager;
class SceneObject;
class World;

MyCoursesManager* AddMyCoursesScreens(World& world, SceneObject* playMenuPage);

}  // namespace kestrin
