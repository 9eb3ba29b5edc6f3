// My Courses on the play menu: a course code typed in joins the list (a bad one is refused with
// the reason, a known one is not listed twice); the maker takes the hole on show, gives the
// course's code and keeps the unsaved course across a restart; a listed course sets up a
// stored round of its own holes at their own lengths, with its best round in the list.
#include "holegen/HoleCode.h"
#include "menus/MyCoursesManager.h"
#include "menus/PlayMenuFixture.h"
#include "platform/Clipboard.h"
#include "platform/ui/UiInputField.h"

namespace kestrin::testing {
namespace {

class MyCoursesTest : public PlayMenuFixture {
 protected:
  void SetUp() override {
    PlayMenuFixture::SetUp();
    // Fetched after the base SetUp, which builds the screens and managers this test relies on.
    courses = MyCoursesManager::Instance();
    menu->OpenPlayMenu();
    // Runs at most 300 frames of 1/60 second, five seconds of game time, and stops sooner once the
    // preview is built. Reaching the limit does not fail by itself.
    FinishPreview(300);
  }
  // Presses the button object directly, without hit-testing a screen position, and fails when
  // Press reports false.
  void Press(const std::string& path) { ASSERT_TRUE(Widget<UiButton>(path)->Press()) << path; }
  void TypeCode(const std::string& text) {
    Widget<UiInputField>("MyCoursesPanel/CourseCodeInput")->SetText(text);
    Press("MyCoursesPanel/AddCodeButton");
  }
  // Waits for the build to end, because the maker adds no hole while one is being built.
  void ShowHole(const HoleCode& hole) {
    menu->UseHoleCode(hole);
    FinishPreview(300);
  }
  // Makes courses whose holes differ, so that a mixed-up order or length shows. Hole 0 is seed
  // 1000, biome 0, blue tee, white basket; hole 1 is 1037, 1, white, gold; hole 3 is 1111, 3,
  // blue, gold. Seeds differ at every step, biomes repeat after eight holes and the tee pattern
  // after three.
  static CourseCode Course(const std::string& name, int holes) {
    CourseCode code;
    code.Name = name;
    for (int n = 0; n < holes; ++n)
      code.Holes.push_back({1000 + 37 * n, n % 8, n % 3 ? TeeLength::White : TeeLength::Blue,
                            n % 2 ? BasketLength::Gold : BasketLength::White});
    return code;
  }
  MyCoursesManager* courses = nullptr;
};

TEST_F(MyCoursesTest, ATypedCodeJoinsTheListOnceAndABadOneSaysWhy) {
  Press("PlayMenu/MyCoursesButton");
  EXPECT_TRUE(Widget("MyCoursesPanel/MyCoursesEmptyText")->Visible());
  const CourseCode pines = Course("Twin Pines", 4);
  std::string typed = pines.Text();
  // The cast to unsigned char is required: tolower is undefined for negative char values. Though
  // the code is typed in lower case, the list must still show the name with its capitals.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Pasted with a line break, as a message often carries it.
  Clipboard::SetText(typed.substr(0, 20) + "\n" + typed.substr(20) + "\n");
  Press("MyCoursesPanel/PasteCodeButton");
  Press("MyCoursesPanel/AddCodeButton");
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCoursesMessageText"), "Added \"Twin Pines\".");
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCourseRow1/MyCourseNameText"), "Twin Pines");
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCourseRow1/MyCourseInfoText"), "4 holes - no round finished yet");
  EXPECT_FALSE(Widget("MyCoursesPanel/MyCoursesEmptyText")->Visible());

  std::string swapped = pines.Text();
  std::swap(swapped[10], swapped[11]);
  // Swapping two equal characters leaves the code unchanged and valid, so in that case the next
  // pair is swapped instead.
  if (swapped[10] == swapped[11]) std::swap(swapped[11], swapped[12]);
  const std::pair<std::string, std::string> refusals[] = {
      {swapped, "The check character does not match: a character is mistyped or two are swapped."},
      {"10001-14JAW", "This is a hole code, not a course code."},
      {"", "Type or paste a course code first."},
  };
  for (const auto& [text, says] : refusals) {
    TypeCode(text);
    EXPECT_EQ(TextOf("MyCoursesPanel/MyCoursesMessageText"), says) << text;
  }
  TypeCode(pines.Text());
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCoursesMessageText"), "\"Twin Pines\" is in your courses already.");
  // One entry after three refusals and a repeat shows that none of them was stored, whatever the
  // messages said.
  EXPECT_EQ(DataAccess::GetMyCourses().size(), 1u);

  // Four more spill onto a second page; deleting asks once more.
  for (int n = 1; n <= 3; ++n) TypeCode(Course("Course " + std::to_string(n), n).Text());
  // With Twin Pines there are now four courses. Four fill two pages and three fit on one, so a
  // page holds three rows, and the list has moved to the page of the course added last.
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCoursesPageText"), "2 of 2");
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCourseRow1/MyCourseNameText"), "Course 3");
  Press("MyCoursesPanel/MyCourseRow1/DeleteCourseButton");
  EXPECT_EQ(DataAccess::GetMyCourses().size(), 4u) << "the first press only asks";
  Press("MyCoursesPanel/MyCourseRow1/DeleteCourseButton");
  EXPECT_EQ(DataAccess::GetMyCourses().size(), 3u);
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCoursesPageText"), "1 of 1");
  // With Course 3 deleted the list falls back to its only page, where row 1 is Twin Pines, the
  // first course added.
  Press("MyCoursesPanel/MyCourseRow1/CopyCodeButton");
  EXPECT_EQ(Clipboard::Text(), pines.Text());
}

TEST_F(MyCoursesTest, TheMakerTakesTheHoleOnShowAndKeepsTheCourseAcrossARestart) {
  Press("PlayMenu/MyCoursesButton");
  Press("MyCoursesPanel/MakeCourseButton");
  EXPECT_TRUE(Widget("PlayMenu/CourseMakerPanel")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/MyCoursesPanel")->Visible());
  const CourseCode wanted = Course("Ridge Run", 3);
  for (const HoleCode& hole : wanted.Holes) {
    ShowHole(hole);
    Press("CourseMakerPanel/AddHoleButton");
    EXPECT_EQ(TextOf("CourseMakerPanel/CourseMakerMessageText"), "Added " + hole.Text() + ".");
  }
  // One too many, taken off again.
  ShowHole({5, 1, TeeLength::Red, BasketLength::Red});
  // Three wanted holes plus this one make 4 of 18. Removing takes off the last hole added, which
  // the comparison with the wanted code further down confirms.
  Press("CourseMakerPanel/AddHoleButton");
  EXPECT_EQ(TextOf("CourseMakerPanel/CourseMakerCountText"), "4 of 18 holes");
  Press("CourseMakerPanel/RemoveHoleButton");
  EXPECT_EQ(TextOf("CourseMakerPanel/CourseMakerCountText"), "3 of 18 holes");
  // While a hole is built there is none to add.
  menu->RefreshHoleEngine(false);
  Frames(1);
  // Without a build under way the next press would add a hole and the count below would prove
  // nothing.
  ASSERT_TRUE(menu->PreviewBuilding());
  Press("CourseMakerPanel/AddHoleButton");
  EXPECT_EQ(TextOf("CourseMakerPanel/CourseMakerCountText"), "3 of 18 holes");
  FinishPreview(300);

  auto* name = Widget<UiInputField>("CourseMakerPanel/CourseNameInput");
  ASSERT_TRUE(name->Focus());
  // The blanks around the name must not reach the code: the text expected below is that of plain
  // "Ridge Run".
  name->SetText("  Ridge Run ");
  name->EndEdit();
  EXPECT_EQ(TextOf("CourseMakerPanel/CourseMakerCodeText"), wanted.Text());
  Press("CourseMakerPanel/CopyCourseCodeButton");
  EXPECT_EQ(CourseCode::Parse(Clipboard::Text()), wanted);

  // What a restart keeps: the course being made is read back from the database.
  Press("CourseMakerPanel/CloseCourseMakerButton");
  // Emptying the draft in memory stands in for the restart; the same manager lives on, so the
  // holes found again below can only come from storage.
  courses->Draft = CourseCode();
  MyCoursesManager* again = courses;
  Press("PlayMenu/MyCoursesButton");
  Press("MyCoursesPanel/MakeCourseButton");
  EXPECT_EQ(again->Draft, wanted);
  EXPECT_EQ(Widget<UiInputField>("CourseMakerPanel/CourseNameInput")->Text(), "Ridge Run");
  Press("CourseMakerPanel/SaveCourseButton");
  // Saving puts the course in the list under the same code, shows the list again and empties the
  // draft.
  ASSERT_EQ(DataAccess::GetMyCourses().size(), 1u);
  EXPECT_EQ(DataAccess::GetMyCourses()[0].CourseCode, wanted.Text());
  EXPECT_TRUE(Widget("PlayMenu/MyCoursesPanel")->Visible()) << "the list shows it";
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCourseRow1/MyCourseNameText"), "Ridge Run");
  EXPECT_TRUE(again->Draft.Holes.empty()) << "a new course starts";
}

TEST_F(MyCoursesTest, PlayingACourseSetsUpAStoredRoundOfItsHolesAtTheirOwnLengths) {
  const CourseCode course = Course("Three Lengths", 3);
  // Stored directly, without the code field, and before the panel opens so that its first row is
  // this course.
  DataAccess::AddMyCourse(course.Name, course.Text());
  Press("PlayMenu/MyCoursesButton");
  Press("MyCoursesPanel/MyCourseRow1/PlayCourseButton");
  EXPECT_FALSE(Widget("PlayMenu/MyCoursesPanel")->Visible());
  FinishPreview(300);
  HoleEngine& engine = *HoleEngine::Instance();
  // The four values of the hole on show are turned back into a code and compared with hole 0: seed
  // 1000, biome 0, blue tee, white basket. This is also why the tee text below reads "Blue".
  EXPECT_EQ(HoleCode::FromRequest({engine.CurrentHole, engine.CurrentBiomeTypeId, engine.CurrentTeeLength,
                                   engine.CurrentBasketLength}),
            course.Holes[0]);
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleNumberText"), "1 of 3");
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseNameText"), "Three Lengths");
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseTeeValueText"), "Blue");
  ASSERT_TRUE(Widget("PlayMenu/PlayButton")->Visible());
  Press("PlayMenu/PlayButton");
  FinishPreview(300);
  // Read from the database after the build that Play starts has ended. A RoundId of -1 would mean
  // that no round was stored, and the course code ties the round to its list entry.
  const RoundData stored = DataAccess::GetRoundInProgress();
  EXPECT_NE(stored.RoundId, -1);
  EXPECT_EQ(stored.CourseCode, course.Text());

  // While it is in progress no other course starts.
  menu->ClosePlayMenu();
  menu->OpenPlayMenu();
  FinishPreview(300);
  EXPECT_EQ(TextOf("PlayMenu/RoundInProgressPanel/RoundInProgressCourseNameText"), "Three Lengths");
  Press("PlayMenu/MyCoursesButton");
  Press("MyCoursesPanel/MyCourseRow1/PlayCourseButton");
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCoursesMessageText"), "A round is in progress: continue or discard it first.");
  Press("MyCoursesPanel/CloseMyCoursesButton");

  // A finished round counts in the list.
  rounds->HoleResults = {{0, stored.RoundId, 1, 2}, {1, stored.RoundId, 2, 3}, {2, stored.RoundId, 3, 5}};
  // Finishing also ends the round in progress. The throws 2, 3 and 5 add up to 10, and the "+1" in
  // the list puts the par of the three holes at 9.
  rounds->FinishRound();
  Press("PlayMenu/MyCoursesButton");
  EXPECT_EQ(TextOf("MyCoursesPanel/MyCourseRow1/MyCourseInfoText"), "3 holes - best +1 (10) - 1 round");
}

}  // namespace
}  // namespace kestrin::testing
