#include "app/main_window.h"
#include "app/program_objects.h"
#include "data/server_catalogue.h"

namespace zandrel::app {

void FillRegionList() {
    ServerCatalogue->LoadText(data::kCatalogueText);
    for (const std::string& region : data::RegionNames(*ServerCatalogue)) {
        RegionList->AddRow(region);
    }
    RegionList->Redraw();
}

}  // namespace zandrel::app
