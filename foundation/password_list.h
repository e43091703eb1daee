#pragma once

#include <map>
#include <string>
#include <string_view>

#include "foundation/thread_class.h"

// Credentials that layers reading protected sources look up: values stored under a source name
// and a credential key. The list holds only what callers put in it, keeps it in memory only and
// offers no way to list, print or save the values. Every operation takes the list's own lock.
class TGIS_PasswordList : public TGIS_ThreadClass {
 public:
  // Stores `_value` under `_name` + "." + `_key` (upper case), replacing an earlier value; an
  // empty value is ignored.
  void Add(std::string_view _name, std::string_view _key, std::string_view _value);
  // The stored value; empty when there is none.
  std::string Get(std::string_view _name, std::string_view _key) const;
  // True when the stored value equals `_value` exactly; an absent entry equals only the empty
  // text.
  bool Check(std::string_view _name, std::string_view _key, std::string_view _value) const;
  // Copies every entry of `_lst` into this list, replacing values of equal names; nullptr and
  // the list itself change nothing.
  void Merge(const TGIS_PasswordList* _lst);
  void Clear();

 private:
  std::map<std::string, std::string> oList;  // "NAME.KEY" -> credential
};

// The engine's list of credentials, created on first use; the viewer clears it when it closes
// its project.
TGIS_PasswordList& GisPasswordList();
// A second list, used by one kind of layer only.
TGIS_PasswordList& GisPasswordListAux();
