#pragma once
// Everything one run of the program needs around Form1: the settings store,
// the zip component with the window's handlers of its events, and Form1.

#include "core/form1.h"
#include "core/zip_progress.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/settings_store.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {

struct Session {
  explicit Session(Host& host)
      : settings(DefaultSettingsPath()),
        form(host, settings, vbZip, SystemFolder()),
        zipHandlers(host) {
    vbZip.SetEvents(&zipHandlers);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  IniSettingsStore settings;
  vorpazip::ZipUnzip vbZip;
  Form1 form;
  ZipProgressHandlers zipHandlers;
};

}  // namespace vorpa
