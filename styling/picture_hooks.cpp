/*
 * Keeps one table of picture hooks for the whole program, built on first use, so start-up order
 * does not matter.
 */
#include "styling/picture_hooks.h"

#include "foundation/installed_hooks.h"

namespace styling {

namespace {

foundation::InstalledHooks<PictureHooks>& Table() {
  static foundation::InstalledHooks<PictureHooks> table;
  return table;
}

}  // namespace

void SetPictureHooks(const PictureHooks& _hooks) { Table().Set(_hooks); }

PictureHooks InstalledPictureHooks() { return Table().Get(); }

}  // namespace styling
