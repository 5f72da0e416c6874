/*
 * Answers the kiosk's HTTP requests from a catalogue held in memory. The constructor sets the
 * worker pool, the log and the delay and registers the routes; bind() must then take a port before
 * listen() serves on it. Each route reads its numbers strictly, looks them up in the catalogue,
 * and hands the result to a builder of JSON, SVG or HTML. Handlers run on worker threads at the
 * same time and share the catalogue, which they just read.
 */
#include "demo_server.h"

#include "answers.h"
#include "apartment_page.h"
#include "flat_search.h"
#include "plans.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>

namespace tovak::demo {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
// With its charset, as with the JSON: cpp-httplib compresses only the bare
// types, and at brotli's slowest setting compressing plans on loopback took
// more of the two cores than the kiosk drawing them.
constexpr const char* kSvg = "image/svg+xml; charset=utf-8";

void sendJson(httplib::Response& response, const Json& body, int status = 200) {
  response.status = status;
  response.set_content(body.dump(), kJson);
}

void notFound(httplib::Response& response) { sendJson(response, Json{{"detail", "Страница не найдена."}}, 404); }

// Takes the whole text or nothing: "12a" leaves characters over, and a run of digits too long for
// 64 bits is out of range, so both give none, as does empty text.
std::optional<std::int64_t> integer(const std::string& text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A query value that must be an integer when given; `bad` is set when it is not.
std::optional<std::int64_t> integerParameter(const httplib::Request& request, const char* key, bool& bad) {
  // An absent key gives none and leaves `bad` alone, while a key given with an empty value counts
  // as bad.
  if (!request.has_param(key)) return std::nullopt;
  auto value = integer(request.get_param_value(key));
  // The flag is set here and never cleared, so a handler can read several parameters with one flag
  // and test it once.
  if (!value) bad = true;
  return value;
}

// The body maps the parameter's name to a list holding the message, with status 400.
void badQuery(httplib::Response& response, const std::string& key, const std::string& message) {
  sendJson(response, Json{{key, Json::array({message})}}, 400);
}

// Accepts the characters of host names, IPv4 addresses, bracketed IPv6 addresses and a port, so
// "localhost:8765" passes and "a/b" does not. An empty host fails too, which sends origin() to its
// fallback.
bool hostIsPlain(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

DemoServer::DemoServer(std::function<void(const std::string&)> log) : log_(std::move(log)) {
  // Every plan view of the kiosk fetches with a client of its own and keeps
  // its connection open; a search page of fifty entries holds a hundred. A
  // few workers would all sit on idle connections while the facets and list
  // requests wait for them to time out.
  server_.new_task_queue = [] { return new httplib::ThreadPool(128); };
  // Called from the worker threads, so the function given as `log` must bear simultaneous calls.
  server_.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    log_(request.method + " " + request.target + " " + request.version + " " + std::to_string(response.status));
  });
  // The sleep holds one worker, not the whole server, so requests served in parallel are delayed
  // side by side. Unhandled lets the routing go on to the handlers below.
  server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    if (const std::chrono::milliseconds latency = latency_.load(); latency.count() > 0)
      std::this_thread::sleep_for(latency);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  installRoutes();
}

int DemoServer::bind(int port, const std::string& host) {
  // The two library calls report differently: the first gives the port it found or -1, the second
  // just success, which is turned into the same form here. origin() uses the stored port for its
  // fallback.
  if (port == 0)
    port_ = server_.bind_to_any_port(host);
  else
    port_ = server_.bind_to_port(host, port) ? port : -1;
  return port_;
}

bool DemoServer::listen() { return server_.listen_after_bind(); }

void DemoServer::stop() { server_.stop(); }

bool DemoServer::running() const { return server_.is_running(); }

std::string DemoServer::origin(const httplib::Request& request) const {
  const std::string host = request.get_header_value("Host");
  return "http://" + (hostIsPlain(host) ? host : "127.0.0.1:" + std::to_string(port_));
}

void DemoServer::installRoutes() {
  server_.Get("/api/building_groups/?", [this](const httplib::Request& request, httplib::Response& response) {
    bool bad = false;
    const auto complex = integerParameter(request, "complex", bad);
    if (bad) return badQuery(response, "complex", "Введите целое число.");
    // No `complex` at all is answered like the known one, 127; another number gets an empty list,
    // not an error.
    sendJson(response, complex && *complex != kComplex ? Json::array() : housesAnswer(catalogue_));
  });

  server_.Get("/api/floors/?", [this](const httplib::Request& request, httplib::Response& response) {
    bool bad = false;
    const auto section = integerParameter(request, "section", bad);
    const auto building = integerParameter(request, "building", bad);
    if (bad) return badQuery(response, "section", "Введите целое число.");
    // The section is required to get any floors, while the building is checked just when it is
    // given.
    if (!section || (building && *building != kBuilding)) return sendJson(response, Json::array());
    sendJson(response, floorsAnswer(catalogue_, *section, origin(request)));
  });

  server_.Get("/api/floors_masterplan_redesign/?",
              [this](const httplib::Request& request, httplib::Response& response) {
                bool bad = false;
                const auto section = integerParameter(request, "section", bad);
                const auto floorId = integerParameter(request, "floor_id", bad);
                if (bad) return badQuery(response, "floor_id", "Введите целое число.");
                // Both numbers are needed for a lookup; if one is absent or no floor fits, the
                // answer is an empty list with status 200.
                const Floor* floor = section && floorId ? catalogue_.findFloor(*section, *floorId) : nullptr;
                sendJson(response, floor ? floorApartmentsAnswer(*floor, origin(request)) : Json::array());
              });

  server_.Get(R"(/api/flats/(\d+)/?)", [this](const httplib::Request& request, httplib::Response& response) {
    // The pattern admits digits alone, but a number beyond 64 bits still gives none here and ends
    // as a 404.
    const auto id = integer(request.matches[1]);
    const Apartment* apartment = id ? catalogue_.findAvailable(*id) : nullptr;
    if (!apartment) return notFound(response);
    sendJson(response, flatAnswer(*apartment, origin(request)));
  });

  server_.Get("/api/flats/?", [this](const httplib::Request& request, httplib::Response& response) {
    FlatSearch search;
    try {
      search = readFlatSearch(request.params);
    } catch (const BadQuery& error) {
      return badQuery(response, error.key, error.what());
    }
    std::vector<const Apartment*> found;
    // available() keeps number order, so successive pages follow on from each other without a
    // sort.
    for (const Apartment* apartment : catalogue_.available())
      if (search.matches(*apartment)) found.push_back(apartment);
    // An offset past the end is cut to the number found and gives an empty page. With 55 found,
    // offset 40 and limit 20, the page runs from 40 to 55 and has no next address.
    const std::size_t from = std::min(search.offset, found.size());
    const std::size_t to = search.limit ? std::min(found.size(), from + *search.limit) : found.size();
    std::optional<std::string> next;
    if (to < found.size()) {
      // The same request one page on.
      std::string query;
      // The parameters arrive decoded, so values are encoded again. The old offset is dropped and
      // the new one added last: limit=20 and offset=20 with 55 found lead to "limit=20&offset=40".
      for (const auto& [key, value] : request.params)
        if (key != "offset") query += key + "=" + httplib::detail::encode_query_param(value) + "&";
      next = origin(request) + request.path + "?" + query + "offset=" + std::to_string(to);
    }
    const std::vector<const Apartment*> page(found.begin() + static_cast<std::ptrdiff_t>(from),
                                             found.begin() + static_cast<std::ptrdiff_t>(to));
    sendJson(response, flatsPage(page, found.size(), next, origin(request)));
  });

  server_.Get("/api/floors/facets/?", [this](const httplib::Request&, httplib::Response& response) {
    sendJson(response, facetsAnswer(catalogue_));
  });

  // The apartment's public page, where the code on its card leads.
  server_.Get(R"(/flats/(\d+)/?)", [this](const httplib::Request& request, httplib::Response& response) {
    const auto id = integer(request.matches[1]);
    const Apartment* apartment = id ? catalogue_.findAvailable(*id) : nullptr;
    // A sold or unknown apartment still gets a page for the visitor to read, but with status 404.
    response.status = apartment ? 200 : 404;
    response.set_content(apartment ? apartmentPage(*apartment) : apartmentGonePage(), "text/html; charset=utf-8");
  });

  server_.Get(R"(/plans/(\d+)\.svg)", [this](const httplib::Request& request, httplib::Response& response) {
    const auto id = integer(request.matches[1]);
    // Searches all apartments, not just those on sale, so the plan of a sold one is still drawn.
    for (const Apartment& apartment : catalogue_.apartments()) {
      if (id && apartment.id == *id) return response.set_content(apartmentPlan(apartment), kSvg);
    }
    notFound(response);
  });

  server_.Get(R"(/plans/floors/(\d+)\.svg)", [this](const httplib::Request& request, httplib::Response& response) {
    const auto id = integer(request.matches[1]);
    // The address carries no section, so each section is asked for the floor id in turn.
    for (const SectionInfo& section : kSections) {
      if (const Floor* floor = id ? catalogue_.findFloor(section.serverNumber, *id) : nullptr)
        return response.set_content(floorPlan(catalogue_, *floor), kSvg);
    }
    notFound(response);
  });
}

}  // namespace tovak::demo
