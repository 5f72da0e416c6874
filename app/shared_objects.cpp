#include "shared_objects.h"

#include "http/http_client.h"
#include "http/kept_answers.h"
#include "scope/service_scope.h"
#include "services/apartment_link/apartment_link.h"
#include "services/com_port_commands/color_light_cubit.h"
#include "services/com_port_commands/model_mirror.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/gallery/gallery.h"
#include "services/visit_log/visit_log.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "src/data/datasources/house_api_data_source.h"
#include "src/presintation/pages/apartment_selection_page/apartment_info_bloc.h"
#include "src/presintation/pages/apartment_selection_page/filter_data_bloc.h"
#include "src/presintation/pages/main_page/idle_holders.h"
#include "src/presintation/pages/main_page/lister_tap_floor_cubit.h"
#include "src/presintation/pages/main_page/load_house_bloc.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

namespace tovak {
namespace {

// ANSWERS_AHEAD's, when on.
KeptAnswers* keptAnswers(ServiceScope& scope) {
  return scope.provides<KeptAnswers>() ? scope.get<KeptAnswers>().get() : nullptr;
}

}  // namespace

void registerSharedObjects(ServiceScope& scope, HttpClient& httpClient, Router& router, const QString& namePort,
                           DeadlineClock* lampClock, bool lightSearchResults) {
  // Repositories first: the holders look them up when they are created.
  scope.provide<HouseRepository>([&httpClient](ServiceScope& s) {
    return std::make_shared<HouseRepositoryImpl>(std::make_shared<HouseApiDataSource>(httpClient, keptAnswers(s)));
  });
  scope.provide<FlatsRepository>([&httpClient](ServiceScope& s) {
    return std::make_shared<FlatsRepositoryImpl>(std::make_shared<DataApiFlatsSource>(httpClient, keptAnswers(s)));
  });
  scope.provide<ListerTapFloorCubit>([](ServiceScope&) { return std::make_shared<ListerTapFloorCubit>(); });
  scope.provide<ServiceMessageCubit>([](ServiceScope&) { return std::make_shared<ServiceMessageCubit>(); });
  scope.provide<LoadHouseBloc>(
      [](ServiceScope& s) { return std::make_shared<LoadHouseBloc>(s.get<HouseRepository>()); });
  // Creating it binds, opens and configures the serial port; it cannot fail.
  scope.provide<WritePortCommandCubit>([namePort, lampClock](ServiceScope&) {
    return std::make_shared<WritePortCommandCubit>(ComPortCommands::instance(namePort), lampClock);
  });
  scope.provide<ShowInfoCardBloc>([](ServiceScope&) { return std::make_shared<ShowInfoCardBloc>(); });
  scope.provide<ShowSectionInfoCardBloc>([](ServiceScope&) { return std::make_shared<ShowSectionInfoCardBloc>(); });
  scope.provide<ShowMenuCubit>([](ServiceScope&) { return std::make_shared<ShowMenuCubit>(); });
  scope.provide<ColorLightCubit>([](ServiceScope&) { return std::make_shared<ColorLightCubit>(); });
  scope.provide<ApartmentInfoBloc>([](ServiceScope& s) {
    // A kept list is shown at once, so an older request's answer may come
    // after a newer one's: the list asked for last stays.
    return std::make_shared<ApartmentInfoBloc>(s.get<FlatsRepository>(), s.get<HouseRepository>(),
                                               keptAnswers(s) ? ApartmentInfoBloc::Lists::lastAsked
                                                              : ApartmentInfoBloc::Lists::lastAnswered);
  });
  scope.provide<FilterDataBloc>(
      [](ServiceScope& s) { return std::make_shared<FilterDataBloc>(s.get<FlatsRepository>()); });
  if (lightSearchResults)
    scope.provide<ModelMirror>(
        [&router](ServiceScope& s) { return std::make_shared<ModelMirror>(router, s.lazy<WritePortCommandCubit>()); });
  // What visitors do, recorded when VISIT_LOG names a database.
  if (std::shared_ptr<VisitLog> log = VisitLog::fromEnv()) scope.provideValue(std::move(log));
  // The cards' QR codes, when APARTMENT_LINK holds a sound template: checked
  // here, once, at start.
  if (std::shared_ptr<ApartmentLink> link = ApartmentLink::fromEnv()) scope.provideValue(std::move(link));
  // The gallery's page, reached from the menu, when GALLERY is 1.
  if (std::shared_ptr<Gallery> gallery = Gallery::fromEnv()) scope.provideValue(std::move(gallery));
}

}  // namespace tovak
