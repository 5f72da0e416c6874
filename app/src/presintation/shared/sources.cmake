# What more than one screen uses: the sections as QML names them, an
# apartment's texts, where a floor's plan picture lies, a list of pictures. Screen folders may
# include these; nothing here includes a screen folder.
tovak_app_sources(SOURCES apartment_card_texts.cpp sections_enum.h floor_plan_pictures.h pictures_model.cpp pictures_model.h)
