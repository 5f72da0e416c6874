#pragma once

// The sales server on loopback behind the two repositories, as the search
// holders of these tests reach it.

#include "http/http_client.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "src/data/datasources/house_api_data_source.h"
#include "src/repositories/flats_repository.h"
#include "src/repositories/house_repository.h"

#include "support/loopback_server.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::test {

struct SalesServerOnLoopback {
  // The query of the latest filtered list request.
  std::string lastListQuery() const {
    const std::vector<std::string> targets = server.targets();
    for (auto target = targets.rbegin(); target != targets.rend(); ++target)
      if (target->rfind("/api/flats?", 0) == 0) return target->substr(target->find('?') + 1);
    return {};
  }

  LoopbackServer server;
  HttpClient client{HttpOptions{QUrl(QString::fromStdString(server.baseUrl() + "/api/"))}};
  std::shared_ptr<FlatsRepository> flats =
      std::make_shared<FlatsRepositoryImpl>(std::make_shared<DataApiFlatsSource>(client));
  std::shared_ptr<HouseRepository> houses =
      std::make_shared<HouseRepositoryImpl>(std::make_shared<HouseApiDataSource>(client));
};

}  // namespace tovak::test
