# APARTMENT_LINK: the address of an apartment's public page, for its card's QR code.
tovak_app_sources(SOURCES apartment_link.cpp apartment_link.h)
