/*
 * Runs two panels over one store of courses: a paged list and a maker that builds a course hole by
 * hole. List actions turn a row into an entry of Courses through CourseOnRow, act on it, and call
 * Refresh when the rows must change. Maker actions edit Draft, write it to the options with
 * StoreDraft and redraw with RefreshMaker. SaveDraft joins the two, moving the finished draft into
 * the stored courses and returning to the list. Course codes are read by CourseCode::Parse, whose
 * CodeError is caught here and turned into a message, a row text or a log entry.
 */
#include "menus/MyCoursesManager.h"

#include <algorithm>

#include "core/LogManager.h"
#include "formulas/Utility.h"
#include "holegen/HoleEngine.h"
#include "holeplay/CodeCourse.h"
#include "holeplay/RoundEngine.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "platform/Clipboard.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiInputField.h"

namespace kestrin {

using namespace playmenu;

namespace {
constexpr const char* kDefaultName = "My course";

// The first letter up, as a message starts.
std::string Sentence(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes of non-ASCII text can be where char is signed.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// At most `bytes` bytes, cut before a character that would not fit whole.
std::string CutUtf8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // Bytes of the form 10xxxxxx continue a character, so the cut steps back to where one starts.
  // With "abé" (4 bytes) and a limit of 3, text[3] is a continuation byte, end drops to 2 and "ab"
  // is returned. The early return guarantees that text[end] exists.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return text.substr(0, end);
}

std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone has no first character to keep, and substr would throw on npos.
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}
}  // namespace

void MyCoursesManager::Start() { Draft.Name = kDefaultName; }

namespace {
// "My course 3" for the player's third: saved courses are told apart by name in the list.
std::string FreshName() {
  // The number is the count of stored courses plus one. If they cannot be read, the plain name
  // serves, so the maker still opens.
  try {
    return std::string(kDefaultName) + " " + std::to_string(DataAccess::GetMyCourses().size() + 1);
  } catch (const std::exception&) {
    return kDefaultName;
  }
}
}  // namespace

// An empty message hides the text widget, which is how old messages are cleared.
void MyCoursesManager::Say(const Handle<UiText>& where, const std::string& message) {
  SetText(where, message);
  Show(where, !message.empty());
}

// --- The list -------------------------------------------------------------------------------

void MyCoursesManager::OpenMyCourses() {
  Click();
  // Forgets a delete question left from an earlier visit, so the first press asks again.
  askedToDelete = -1;
  Say(MessageText, "");
  Show(MyCoursesPanel, true);
  Refresh();
}

void MyCoursesManager::CloseMyCourses() {
  Bad();
  Show(MyCoursesPanel, false);
}

// Reads the courses anew and redraws the page. It assigns Courses, so a pointer from CourseOnRow
// must not be used after this call.
void MyCoursesManager::Refresh() {
  Courses = DataAccess::GetMyCourses();
  // Rounds up, with one page at least: 7 courses give (7 + 2) / 3 = 3 pages, and none gives 2 / 3
  // = 0, raised to 1.
  const int pages = std::max(1, (static_cast<int>(Courses.size()) + RowsPerPage - 1) / RowsPerPage);
  // Keeps Page valid after a deletion or a step past the end. On page index 2 with 6 courses left
  // there are 2 pages, so Page becomes 1 and the text reads "2 of 2".
  Page = std::clamp(Page, 0, pages - 1);
  SetText(PageText, std::to_string(Page + 1) + " of " + std::to_string(pages));
  Show(EmptyText, Courses.empty());
  for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
    const Row& row = Rows[static_cast<size_t>(r)];
    const DataAccess::MyCourse* course = CourseOnRow(r);
    Show(row.Panel, course != nullptr);
    if (!course) continue;
    SetText(row.NameText, course->CourseName);
    std::string info;
    // A stored code that fails to parse spoils only its own info line; the row stays listed and
    // can still be deleted.
    try {
      const int holes = static_cast<int>(CourseCode::Parse(course->CourseCode).Holes.size());
      const DataAccess::CodeCourseBest best = DataAccess::GetCodeCourseBest(course->CourseCode);
      info = std::to_string(holes) + (holes == 1 ? " hole" : " holes");
      if (best.Rounds == 0)
        info += " - no round finished yet";
      else
        info += " - best " + Utility::RoundScoreString(best.Best, 3 * holes) + " (" + std::to_string(best.Best) +
                ") - " + std::to_string(best.Rounds) + (best.Rounds == 1 ? " round" : " rounds");
    } catch (const CodeError& e) {
      info = "Its code does not read: " + std::string(e.what());
    }
    SetText(row.InfoText, info);
    // The question is tied to the course id rather than the row, so it stays with its course when
    // the page changes.
    if (UiButton* del = row.DeleteButton.Get()) del->Label = askedToDelete == course->MyCourseId ? "Sure?" : "Delete";
  }
}

// Returns null for a row outside the page or past the last course. Page 2, row 1 is index 2 * 3 +
// 1 = 7, which needs at least 8 courses.
const DataAccess::MyCourse* MyCoursesManager::CourseOnRow(int row) const {
  if (row < 0 || row >= RowsPerPage) return nullptr;
  const size_t at = static_cast<size_t>(Page * RowsPerPage + row);
  return at < Courses.size() ? &Courses[at] : nullptr;
}

bool MyCoursesManager::AddTypedCode() {
  std::string typed = CodeInput ? CodeInput->Text() : std::string();
  // A pasted code may carry line breaks; they mean nothing in a code.
  typed.erase(std::remove_if(typed.begin(), typed.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }),
              typed.end());
  CourseCode code;
  try {
    code = CourseCode::Parse(Trimmed(typed));
  } catch (const CodeError& e) {
    Bad();
    Say(MessageText, Trimmed(typed).empty() ? "Type or paste a course code first." : Sentence(e.what()));
    return false;
  }
  // Stores the text rebuilt from the parsed code, not the text as typed.
  const auto [id, added] = DataAccess::AddMyCourse(code.Name, code.Text());
  Good();
  LogManager::Write("MyCourses: " + std::string(added ? "added " : "already had ") + code.Text() + ".");
  Say(MessageText, added ? "Added \"" + code.Name + "\"." : "\"" + code.Name + "\" is in your courses already.");
  if (CodeInput) CodeInput->SetText("");
  Courses = DataAccess::GetMyCourses();
  // Turns to the page that holds the course, new or already there: index 4 is on page 4 / 3 = 1,
  // the second one.
  for (size_t i = 0; i < Courses.size(); ++i)
    if (Courses[i].MyCourseId == id) Page = static_cast<int>(i) / RowsPerPage;
  Refresh();
  return true;
}

void MyCoursesManager::PasteCode() {
  Click();
  if (CodeInput) CodeInput->SetText(Trimmed(Clipboard::Text()));
}

void MyCoursesManager::NextPage() {
  Click();
  // May step past the last page; Refresh clamps it back.
  ++Page;
  Refresh();
}

void MyCoursesManager::PreviousPage() {
  Click();
  Page = std::max(0, Page - 1);
  Refresh();
}

void MyCoursesManager::PlayCourse(int row) {
  const DataAccess::MyCourse* course = CourseOnRow(row);
  if (!course) {
    Bad();
    return;
  }
  RoundEngine* rounds = RoundEngine::Instance();
  // Both the round in memory and the stored one must be absent (RoundId -1), so setting up a
  // course does not replace an unfinished round.
  if (rounds->CurrentRound.RoundId != -1 || DataAccess::GetRoundInProgress().RoundId != -1) {
    Bad();
    Say(MessageText, "A round is in progress: continue or discard it first.");
    return;
  }
  CourseCode code;
  try {
    // Parsed before anything changes, so an unreadable code leaves the round and the menu as they
    // were.
    code = CourseCode::Parse(course->CourseCode);
  } catch (const CodeError& e) {
    Bad();
    Say(MessageText, Sentence(e.what()));
    return;
  }
  Good();
  LogManager::Write("MyCourses: setting up a round of " + code.Text() + ".");
  PlayMenuManager* menu = PlayMenuManager::Instance();
  // The round is set up first, then the menu takes the course, and the preview is refreshed last,
  // once CurrentCourse is in place.
  CodeCourse::SetUpRound(*rounds, code);
  menu->CurrentCourse = CodeCourse::FromCode(code);
  menu->BindCurrentThrowMode();
  menu->RefreshCurrentCourse(false);
  menu->RefreshHoleEngine(false);
  Show(MyCoursesPanel, false);
  Show(MakerPanel, false);
}

void MyCoursesManager::CopyCourseCode(int row) {
  const DataAccess::MyCourse* course = CourseOnRow(row);
  if (!course) {
    Bad();
    return;
  }
  Clipboard::SetText(course->CourseCode);
  Good();
  Say(MessageText, "The code of \"" + course->CourseName + "\" is copied.");
}

void MyCoursesManager::DeleteCourse(int row) {
  const DataAccess::MyCourse* course = CourseOnRow(row);
  if (!course) {
    Bad();
    return;
  }
  // Only a second press on the same course deletes. Pressing Delete on another course moves the
  // question there.
  if (askedToDelete != course->MyCourseId) {
    Click();
    askedToDelete = course->MyCourseId;
    Say(MessageText, "Press again to delete \"" + course->CourseName + "\" (its rounds stay counted).");
    Refresh();
    return;
  }
  Bad();
  const std::string name = course->CourseName;
  DataAccess::DeleteMyCourse(course->MyCourseId);
  askedToDelete = -1;
  Say(MessageText, "Deleted \"" + name + "\".");
  Refresh();
}

// --- The maker ------------------------------------------------------------------------------

std::optional<HoleCode> MyCoursesManager::PreviewedHole() {
  // While a preview is building, the engine's values may not belong to a finished hole.
  if (PlayMenuManager::Instantiated() && PlayMenuManager::Instance()->PreviewBuilding()) return std::nullopt;
  if (!HoleEngine::Instantiated()) return std::nullopt;
  const HoleEngine& engine = *HoleEngine::Instance();
  // Needs at least one tee and every build stage passed.
  if (engine.Tees.empty() || engine.NextBuildStage() < HoleEngine::BuildStageCount()) return std::nullopt;
  // The fixed hole and biome types outside 0 to 7 are not turned into a code.
  if (engine.BuildRealCourse || engine.Seed == HoleEngine::LabSeed || engine.CurrentBiomeTypeId < 0 ||
      engine.CurrentBiomeTypeId > 7)
    return std::nullopt;
  HoleCode hole;
  hole.Seed = engine.Seed;
  hole.BiomeTypeId = engine.CurrentBiomeTypeId;
  hole.Tee = engine.CurrentTeeLength;
  hole.Basket = engine.CurrentBasketLength;
  return hole;
}

void MyCoursesManager::OpenMaker() {
  Click();
  // The course being made, as the last session left it.
  Draft = CourseCode();
  Draft.Name = FreshName();
  for (const OptionData& option : DataAccess::GetOptions()) {
    // An empty value is what StoreDraft writes for a draft without holes, so it is passed over.
    if (option.OptionName != DraftOption || option.OptionValue.empty()) continue;
    try {
      Draft = CourseCode::Parse(option.OptionValue);
    } catch (const CodeError& e) {
      LogManager::Write(std::string("MyCourses: the stored course being made does not read: ") + e.what() + ".");
    }
  }
  if (MakerNameInput) MakerNameInput->SetTextWithoutNotify(Draft.Name);
  Say(MakerMessageText, "");
  Show(MyCoursesPanel, false);
  Show(MakerPanel, true);
  RefreshMaker();
}

// Nothing is stored on closing, because adding, removing and naming each store the draft
// themselves.
void MyCoursesManager::CloseMaker() {
  Bad();
  Show(MakerPanel, false);
}

// Empty means either that there are no holes or that Draft.Text() refused the content; callers
// that care must check Holes as well.
std::string MyCoursesManager::DraftCodeText() const {
  if (Draft.Holes.empty()) return {};
  try {
    return Draft.Text();
  } catch (const CodeError&) {
    return {};
  }
}

void MyCoursesManager::RefreshMaker() {
  const int count = static_cast<int>(Draft.Holes.size());
  SetText(MakerCountText, std::to_string(count) + " of " + std::to_string(CourseCode::MaxHoles) + " holes");
  // Two to a line, so no code breaks over a line.
  std::string holes;
  // Odd indexes follow four spaces and even ones after the first start a line, so three holes show
  // as 1 and 2 side by side with 3 below.
  for (int i = 0; i < count; ++i)
    holes += (i == 0 ? "" : i % 2 ? "    " : "\n") + std::to_string(i + 1) + " " + Draft.Holes[static_cast<size_t>(i)].Text();
  SetText(MakerHolesText, count ? holes : "Preview a hole, then Add hole.");
  const std::string code = DraftCodeText();
  SetText(MakerCodeText, code.empty() ? "-" : code);
}

// Without holes this stores an empty text, so a name alone does not survive a reopening of the
// maker.
void MyCoursesManager::StoreDraft() { DataAccess::StoreOption(DraftOption, DraftCodeText()); }

bool MyCoursesManager::AddPreviewedHole() {
  // Checked before the preview is read, so a full course gets this message whatever is on show.
  if (static_cast<int>(Draft.Holes.size()) >= CourseCode::MaxHoles) {
    Bad();
    Say(MakerMessageText, "A course has 18 holes at most.");
    return false;
  }
  const std::optional<HoleCode> hole = PreviewedHole();
  if (!hole) {
    Bad();
    Say(MakerMessageText, "No hole to add yet.");
    return false;
  }
  Good();
  Draft.Holes.push_back(*hole);
  StoreDraft();
  Say(MakerMessageText, "Added " + hole->Text() + ".");
  RefreshMaker();
  return true;
}

void MyCoursesManager::RemoveLastHole() {
  if (Draft.Holes.empty()) {
    Bad();
    return;
  }
  Click();
  // The message needs the last hole's text, so it comes before pop_back.
  Say(MakerMessageText, "Took off " + Draft.Holes.back().Text() + ".");
  Draft.Holes.pop_back();
  StoreDraft();
  RefreshMaker();
}

// Blanks around the name are trimmed before the byte limit is applied, and an empty result falls
// back to the default name.
void MyCoursesManager::NameDraft(const std::string& typed) {
  std::string name = CutUtf8(Trimmed(typed), CourseCode::MaxNameBytes);
  if (name.empty()) name = kDefaultName;
  const std::string before = Draft.Name;
  Draft.Name = name;
  // The new name is tried by building the code with it. A draft without holes also gives an empty
  // code, so only with holes does empty mean a refusal.
  if (!Draft.Holes.empty() && DraftCodeText().empty()) {
    // Only text without control characters goes into a code.
    Draft.Name = before;
    Bad();
    Say(MakerMessageText, "That name cannot go into a code.");
  }
  // Writes back the name really kept, which may be trimmed, cut or the earlier one, so the field
  // and Draft agree.
  if (MakerNameInput) MakerNameInput->SetTextWithoutNotify(Draft.Name);
  StoreDraft();
  RefreshMaker();
}

void MyCoursesManager::CopyDraftCode() {
  const std::string code = DraftCodeText();
  if (code.empty()) {
    Bad();
    Say(MakerMessageText, "Add a hole first.");
    return;
  }
  Clipboard::SetText(code);
  Good();
  Say(MakerMessageText, "The course's code is copied.");
}

bool MyCoursesManager::SaveDraft() {
  // Takes over a name still sitting in the field, so the course is saved with what the player sees
  // typed.
  if (MakerNameInput && MakerNameInput->Text() != Draft.Name) NameDraft(MakerNameInput->Text());
  const std::string code = DraftCodeText();
  if (code.empty()) {
    Bad();
    Say(MakerMessageText, "Add a hole first.");
    return false;
  }
  const auto [id, added] = DataAccess::AddMyCourse(Draft.Name, code);
  (void)id;
  Good();
  LogManager::Write("MyCourses: saved " + code + ".");
  // Kept for the closing message, since Draft is replaced next.
  const std::string name = Draft.Name;
  Draft = CourseCode();
  // Called after AddMyCourse, so the number counts the course just added: with 3 now stored, the
  // next is "My course 4".
  Draft.Name = FreshName();
  // Overwrites the stored draft with an empty one; otherwise the saved course would come back as
  // the draft when the maker opens again.
  StoreDraft();
  if (MakerNameInput) MakerNameInput->SetTextWithoutNotify(Draft.Name);
  RefreshMaker();
  Show(MakerPanel, false);
  Show(MyCoursesPanel, true);
  Courses = DataAccess::GetMyCourses();
  Page = (static_cast<int>(Courses.size()) - 1) / RowsPerPage;
  Say(MessageText, added ? "Saved \"" + name + "\"." : "\"" + name + "\" is in your courses already.");
  Refresh();
  return true;
}

}  // namespace kestrin
