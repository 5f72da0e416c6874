# FLEET_BROKER: the kiosk's state, health and visits on the fleet's MQTT
# broker, and the staff's commands from it.
tovak_app_sources(
  SOURCES fleet.cpp fleet.h fleet_command.cpp fleet_command.h fleet_config.cpp fleet_config.h fleet_health.cpp
          fleet_health.h mqtt_link.cpp mqtt_link.h)
