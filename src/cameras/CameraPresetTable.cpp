/*
 * Reads camera views from JSON and rejects incomplete ones. Get loads the asset file and Parse
 * takes text; both go through FromJson, which hands each preset to ReadView. The path passed down
 * grows by one key per level, so an error names the exact field.
 */
#include "cameras/CameraPresetTable.h"

#include <set>

#include "platform/Files.h"

namespace kestrin {

namespace {
using namespace content;

CameraView ReadView(const json& v, const std::string& where) {
  CameraView view;
  // Holds the path of each field read. The check after Members builds the same strings from where
  // and the key, so both sides must keep the same form.
  std::set<std::string> given;
  // The returned reader writes straight into view and given, so it must not outlive this call.
  auto num = [&](float& f) -> Field {
    return [&](const json& x, const std::string& w) { f = Number(x, w), given.insert(w); };
  };
  auto flag = [&](bool& b) -> Field {
    return [&](const json& x, const std::string& w) { b = Flag(x, w), given.insert(w); };
  };
  const std::map<std::string, Field> fields = {
      {"Comment", [](const json& x, const std::string& w) { Name(x, w); }},
      {"Distance", num(view.Distance)},
      {"Height", num(view.Height)},
      {"Offset", num(view.Offset)},
      {"Tilt", num(view.Tilt)},
      {"FixedVertical", flag(view.FixedVertical)},
      {"FixedPosition", flag(view.FixedPosition)},
      {"FixedRotation", flag(view.FixedRotation)},
      {"SlerpPosition", flag(view.SlerpPosition)},
      {"SlerpRotation", flag(view.SlerpRotation)},
      {"SlerpPositionSpeed", num(view.SlerpPositionSpeed)},
      {"SlerpRotationSpeed", num(view.SlerpRotationSpeed)},
      {"CheckGroundCollisions", flag(view.CheckGroundCollisions)},
  };
  Members(v, where, fields);
  // Comment is the one optional key; a preset without Tilt fails with a path ending in ".Tilt".
  for (const auto& [key, field] : fields)
    if (key != "Comment" && !given.count(where + "." + key)) Fail(where + "." + key, "missing");
  return view;
}
}  // namespace

CameraPresetTable CameraPresetTable::FromJson(const json& root, const std::string& source) {
  CameraPresetTable table;
  table.source = source;
  Members(root, source,
          {{"Comment", [](const json& x, const std::string& w) { Name(x, w); }},
           {"Presets", [&](const json& x, const std::string& w) {
              if (!x.is_object() || x.empty()) Fail(w, "expected the presets by name");
              for (auto it = x.begin(); it != x.end(); ++it)
                table.views[it.key()] = ReadView(it.value(), w + "." + it.key());
            }}});
  // The reader above rejects an empty Presets, but it runs only when the key is there; this
  // catches a root without it.
  if (table.views.empty()) Fail(source + ".Presets", "missing");
  return table;
}

CameraPresetTable CameraPresetTable::Parse(const std::string& text, const std::string& source) {
  return FromJson(content::Parse(text, source), source);
}

const CameraPresetTable& CameraPresetTable::Get() {
  // Loaded on the first call; if that throws, the static stays uninitialised and the next call
  // tries again.
  static const CameraPresetTable table = [] {
    const auto file = Files::AssetsFolder() / "camera_presets.json";
    return FromJson(content::Read(file), file.string());
  }();
  return table;
}

// The reference points into views, so it is valid only while the table lives.
const CameraView& CameraPresetTable::View(const std::string& name) const {
  auto it = views.find(name);
  if (it == views.end()) Fail(source + ".Presets." + name, "missing");
  return it->second;
}

}  // namespace kestrin
