#pragma once
// The play menu's "My Courses": the player's courses from codes (typed or pasted in, or made
// with the course maker), each with its best round, played as a stored round from the list.
// The course maker sits beside the preview: the hole on show is added to the course being
// made, the last one taken off, the course named, and its code shown with a copy button. The
// course being made is kept as a setting, so a restart loses none of it.
//
// The screens (scene/MyCoursesScreens.cpp) reach this component through the handles below; a
// missing widget is left alone, so the logic also runs without a screen.
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "holegen/HoleCode.h"
#include "persistence/DataAccess.h"
#include "platform/Handle.h"

namespace kestrin {

class UiButton;
class UiElement;
class UiInputField;
class UiText;

class MyCoursesManager : public Singleton<MyCoursesManager> {
 public:
  static constexpr int RowsPerPage = 3;
  static constexpr const char* DraftOption = "MY_COURSE_DRAFT";

  // One row of the list, as the screen sets it.
  struct Row {
    Handle<UiElement> Panel;
    Handle<UiText> NameText, InfoText;
    Handle<UiButton> PlayButton, CopyButton, DeleteButton;
  };

  // The list.
  Handle<UiElement> MyCoursesPanel;
  Handle<UiInputField> CodeInput;
  Handle<UiText> MessageText, PageText, EmptyText;
  std::vector<Row> Rows;  // RowsPerPage of them
  // The maker.
  Handle<UiElement> MakerPanel;
  Handle<UiInputField> MakerNameInput;
  Handle<UiText> MakerCountText, MakerHolesText, MakerCodeText, MakerMessageText;

  std::vector<DataAccess::MyCourse> Courses;
  int Page = 0;
  CourseCode Draft;

  void OpenMyCourses();
  void CloseMyCourses();
  // Takes the typed code into the list; a text that is no course code leaves the list as it is
  // and says what is wrong. True when the code was taken (or was in the list already).
  bool AddTypedCode();
  void PasteCode();
  void NextPage();
  void PreviousPage();
  // The course on row `row` (0-based) of the page on show.
  void PlayCourse(int row);
  void CopyCourseCode(int row);
  // The first press asks again on the button, the second deletes.
  void DeleteCourse(int row);

  void OpenMaker();
  void CloseMaker();
  // Adds the hole on show (refused while it is built, for the fixed hole, and past 18 holes).
  bool AddPreviewedHole();
  void RemoveLastHole();
  void NameDraft(const std::string& name);
  void CopyDraftCode();
  // Stores the course being made in the list and starts a new one.
  bool SaveDraft();
  // The draft's code; empty while it has no hole.
  std::string DraftCodeText() const;

  // The hole the play menu shows, as a code; nothing while it builds or for the fixed hole.
  static std::optional<HoleCode> PreviewedHole();

  void Start() override;

 private:
  void Refresh();
  void RefreshMaker();
  void StoreDraft();
  void Say(const Handle<UiText>& where, const std::string& message);
  const DataAccess::MyCourse* CourseOnRow(int row) const;
  int askedToDelete = -1;  // MyCourseId whose delete button asks again
};

}  // namespace kestrin
