/*
 * Builds the saved-courses pop-up and the course maker panel on a setup page, and creates the
 * manager that drives both. The manager has to exist first, as each screen stores its widgets in
 * the manager's fields and its buttons call back through a raw pointer to it. The two screens fill
 * different fields and can be added in either order. Both start hidden, with their texts empty or
 * at placeholder values until the manager fills them.
 */
#include "scene/MyCoursesScreens.h"

#include <functional>
#include <string>

#include "menus/MyCoursesManager.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"
#include "scene/MenuKit.h"

namespace kestrin {

namespace {
using namespace menukit;
const vec4 kRowCard{0.12f, 0.15f, 0.18f, 1};
const vec4 kDanger{0.55f, 0.2f, 0.16f, 1};
// Used for the message lines of both screens, so notices look the same in the list and in the
// maker.
const vec4 kMessage{1, 0.8f, 0.5f, 1};

// The menu kit with left-aligned text as its default, plus the input field this file needs. Titles
// and other exceptions pass their alignment explicitly.
struct Builder : Kit {
  explicit Builder(World& world) : Kit{world, UiAlign::Start} {}

  UiInputField* Input(const std::string& name, SceneObject* parent, vec2 size, vec2 offset, const std::string& hint,
                      int limit, float font) {
    auto* input = Object(name, parent)->AddComponent<UiInputField>();
    // Anchor and pivot are both the parent's top left corner, so the offset is simply the distance
    // right and down from it.
    input->Place({0, 0}, size, offset, {0, 0});
    input->Placeholder = hint;
    input->CharacterLimit = limit;
    input->FontSize = font;
    return input;
  }
};
}  // namespace

// Kept apart from the screens so that one manager can be passed to both of them; it must outlive
// their buttons.
MyCoursesManager* AddMyCoursesManager(World& world) {
  return world.CreateObject("MyCoursesManager")->AddComponent<MyCoursesManager>();
}

// Call this once per manager: the rows are appended to m->Rows, so a second call would add another
// set after the first.
void AddMyCoursesScreens(World& world, SceneObject* page, MyCoursesManager* m) {
  Builder b(world);

  // On the setup page, above the back button.
  b.Button("MyCoursesButton", page, "My Courses", {0, 1}, {240, kRowHeight}, {24, -128}, {0, 1},
           [m] { m->OpenMyCourses(); });

  // The list: a pop-up over the page.
  auto* cover = b.Object("MyCoursesPanel", page)->AddComponent<UiPanel>();
  // Fills the whole page with square corners, so the dimming leaves no gaps at the edges. The card
  // is its child, so showing or hiding this one panel handles the entire pop-up.
  cover->Stretch(0);
  cover->Color = kDim;
  cover->CornerRadius = 0;
  m->MyCoursesPanel = cover;
  const vec2 cardSize{1220, 690};
  SceneObject* card =
      &b.Panel("MyCoursesPanelCard", &cover->Object(), {0.5f, 0.5f}, cardSize, {0, 0}, {0.5f, 0.5f}, kModalCard)
           ->Object();
  b.Text("MyCoursesTitle", card, "My Courses", 34, {0.5f, 0}, {600, 56}, {0, 14}, {0.5f, 0}, UiAlign::Center)->Bold =
      true;
  // A course code runs to about 200 characters with an 18-hole course and a long name.
  m->CodeInput = b.Input("CourseCodeInput", card, {720, kRowHeight}, {30, 80}, "Course code", 240, 24);
  b.Button("PasteCodeButton", card, "Paste", {0, 0}, {190, kRowHeight}, {770, 80}, {0, 0}, [m] { m->PasteCode(); });
  b.Button("AddCodeButton", card, "Add", {0, 0}, {200, kRowHeight}, {980, 80}, {0, 0}, [m] {
     m->AddTypedCode();
   })->Color = kPlayGreen;
  // Spans 178 to 214, just above the first row at 222, so a message can appear without moving the
  // list. It stays inactive while there is nothing to say.
  UiText* message = b.Text("MyCoursesMessageText", card, "", 24, {0, 0}, {1160, 36}, {30, 178}, {0, 0});
  message->Color = kMessage;
  message->Object().SetActive(false);
  m->MessageText = message;
  // Spans 330 to 390, across the place of a second row (338 to 442), so it must not be shown
  // together with a filled list.
  m->EmptyText = b.Text("MyCoursesEmptyText", card, "No courses yet: add a code above, or make a course.", 28,
                        {0.5f, 0}, {1000, 60}, {0, 330}, {0.5f, 0}, UiAlign::Center);
  m->EmptyText->Color = kMuted;
  for (int r = 0; r < MyCoursesManager::RowsPerPage; ++r) {
    const std::string n = std::to_string(r + 1);
    MyCoursesManager::Row row;
    // Rows are 104 high and 116 apart, which leaves a gap of 12: row 0 spans 222 to 326 and row 1
    // starts at 338.
    SceneObject* panel =
        &b.Panel("MyCourseRow" + n, card, {0, 0}, {1160, 104}, {30, 222 + 116.0f * r}, {0, 0}, kRowCard)->Object();
    row.Panel = panel->GetComponent<UiPanel>();
    row.NameText = b.Text("MyCourseNameText", panel, "", 30, {0, 0}, {600, 44}, {20, 8}, {0, 0});
    row.NameText->Bold = true;
    row.InfoText = b.Text("MyCourseInfoText", panel, "", 22, {0, 0}, {620, 40}, {20, 56}, {0, 0});
    row.InfoText->Color = kMuted;
    // The three buttons are placed from the right edge, each 160 wide with gaps of 16: on the 1160
    // wide row Play spans 628 to 788, Copy 804 to 964 and Delete 980 to 1140. The callbacks
    // capture r, the position on the visible page and not a course number, so they stay valid when
    // the page turns and the manager has to work out the course.
    row.PlayButton = b.Button("PlayCourseButton", panel, "Play", {1, 0.5f}, {160, kRowHeight}, {-372, 0}, {1, 0.5f},
                              [m, r] { m->PlayCourse(r); });
    row.PlayButton->Color = kPlayGreen;
    row.CopyButton = b.Button("CopyCodeButton", panel, "Copy", {1, 0.5f}, {160, kRowHeight}, {-196, 0}, {1, 0.5f},
                              [m, r] { m->CopyCourseCode(r); });
    row.DeleteButton = b.Button("DeleteCourseButton", panel, "Delete", {1, 0.5f}, {160, kRowHeight}, {-20, 0}, {1, 0.5f},
                                [m, r] { m->DeleteCourse(r); });
    row.DeleteButton->Color = kDanger;
    panel->SetActive(false);
    // Added only once all its pointers are set, and in loop order, so that Rows[r] is the row
    // whose buttons pass r.
    m->Rows.push_back(row);
  }
  b.Button("PreviousPageButton", card, "<", {0, 1}, {88, kRowHeight}, {30, -16}, {0, 1}, [m] { m->PreviousPage(); });
  m->PageText = b.Text("MyCoursesPageText", card, "1 of 1", 24, {0, 1}, {150, kRowHeight}, {124, -16}, {0, 1},
                       UiAlign::Center);
  b.Button("NextPageButton", card, ">", {0, 1}, {88, kRowHeight}, {280, -16}, {0, 1}, [m] { m->NextPage(); });
  b.Button("MakeCourseButton", card, "Make a course", {1, 1}, {300, kRowHeight}, {-246, -16}, {1, 1},
           [m] { m->OpenMaker(); });
  b.Button("CloseMyCoursesButton", card, "Close", {1, 1}, {210, kRowHeight}, {-20, -16}, {1, 1},
           [m] { m->CloseMyCourses(); });
  // Hidden last, once the pop-up is complete; the My Courses button lies outside it on the page
  // and so stays usable.
  cover->Object().SetActive(false);
}

void AddCourseMakerScreen(World& world, SceneObject* page, MyCoursesManager* m) {
  Builder b(world);
  // The maker: beside the preview, between the mode box and the hole's card, so the hole on
  // show stays in sight while holes are picked.
  SceneObject* maker =
      &b.Panel("CourseMakerPanel", page, {0, 0}, {348, 580}, {536, 24}, {0, 0}, kCard)->Object();
  m->MakerPanel = maker->GetComponent<UiPanel>();
  b.Text("CourseMakerTitle", maker, "Course maker", 26, {0.5f, 0}, {320, 36}, {0, 10}, {0.5f, 0}, UiAlign::Center)
      ->Bold = true;
  m->MakerNameInput = b.Input("CourseNameInput", maker, {316, 80}, {16, 52}, "Course name", 32, 26);
  // Reports the name when editing ends, so the draft takes the finished text in one go.
  m->MakerNameInput->OnEndEdit.Add([m](const std::string& text) { m->NameDraft(text); });
  m->MakerCountText = b.Text("CourseMakerCountText", maker, "", 20, {0, 0}, {130, 28}, {16, 138}, {0, 0});
  m->MakerCountText->Color = kMuted;
  // Shares a line with the hole count: the count takes 16 to 146 from the left, and this text is
  // aligned to its right end at 336 to keep the two apart.
  UiText* makerMessage = b.Text("CourseMakerMessageText", maker, "", 17, {0, 0}, {190, 28}, {146, 138}, {0, 0},
                                UiAlign::End);
  makerMessage->Color = kMessage;
  makerMessage->Object().SetActive(false);
  m->MakerMessageText = makerMessage;
  // 18 holes, two to a line.
  m->MakerHolesText = b.Text("CourseMakerHolesText", maker, "", 15, {0, 0}, {316, 132}, {16, 166}, {0, 0});
  // The two-to-a-line layout depends on the text's own line breaks, so automatic wrapping is off;
  // otherwise a long line would push the later holes down.
  m->MakerHolesText->Wrap = false;
  m->MakerHolesText->Vertical = UiAlign::Start;
  b.Button("AddHoleButton", maker, "Add hole", {0, 0}, {154, 80}, {16, 302}, {0, 0}, [m] {
     m->AddPreviewedHole();
   })->Color = kPlayGreen;
  b.Button("RemoveHoleButton", maker, "Remove last", {0, 0}, {154, 80}, {178, 302}, {0, 0},
           [m] { m->RemoveLastHole(); }, 24);
  b.Text("CourseCodeCaption", maker, "Code", 17, {0, 0}, {316, 22}, {16, 388}, {0, 0})->Color = kMuted;
  m->MakerCodeText = b.Text("CourseMakerCodeText", maker, "-", 15, {0, 0}, {316, 82}, {16, 410}, {0, 0});
  // Starts at the top of its box, so a short code sits right under its caption and a long one
  // grows downwards.
  m->MakerCodeText->Vertical = UiAlign::Start;
  // The three bottom buttons are anchored left, centre and right. On a panel 348 wide they span 16
  // to 116, 124 to 224 and 232 to 332, with gaps of 8.
  b.Button("CopyCourseCodeButton", maker, "Copy", {0, 1}, {100, 80}, {16, -10}, {0, 1}, [m] { m->CopyDraftCode(); },
           26);
  b.Button("SaveCourseButton", maker, "Save", {0.5f, 1}, {100, 80}, {0, -10}, {0.5f, 1}, [m] {
     m->SaveDraft();
   }, 26)->Color = kPlayGreen;
  b.Button("CloseCourseMakerButton", maker, "Close", {1, 1}, {100, 80}, {-16, -10}, {1, 1}, [m] { m->CloseMaker(); },
           26);
  maker->SetActive(false);
}

}  // namespace kestrin
