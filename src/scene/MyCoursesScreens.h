#pragma once
// The play menu's "My Courses": its button on the setup page, the list of the player's courses
// (a pop-up over the page) and the course maker beside the preview, with the MyCoursesManager
// that drives them. A UI script reaches them as "MyCoursesPanel/MyCourseRow1/PlayCourseButton",
// "CourseMakerPanel/AddHoleButton" ...
namespace kestrin {

class MyCoursesManager;
class SceneObject;
class World;

MyCoursesManager* AddMyCoursesManager(World& world);
// The course maker sits on the page among its panels, under the page's pop-ups (the seed panel
// opens over it); the button and the list go over everything on the page.
void AddCourseMakerScreen(World& world, SceneObject* playMenuPage, MyCoursesManager* manager);
void AddMyCoursesScreens(World& world, SceneObject* playMenuPage, MyCoursesManager* manager);

}  // namespace kestrin
