#pragma once
// The camera presets' views, read once from assets/camera_presets.json by the preset's class
// name. Every preset gives every field, so a view is never half the default one.
#include <map>
#include <string>

#include "cameras/CoreCameraPreset.h"
#include "platform/ContentFile.h"

namespace kestrin {

class CameraPresetTable {
 public:
  static const CameraPresetTable& Get();
  // Throws std::runtime_error naming `source` and the field at fault.
  static CameraPresetTable Parse(const std::string& text, const std::string& source);

  // The view of the preset class `name`; throws when the table has none.
  const CameraView& View(const std::string& name) const;

 private:
  static CameraPresetTable FromJson(const content::json& root, const std::string& source);

  std::string source;
  std::map<std::string, CameraView> views;
};

}  // namespace kestrin
