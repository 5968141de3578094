# Copies the data folder's scene files and pictures into the seed folders
# of their fuzz targets.
file(GLOB scenes ${DATA_DIR}/*.MDL)
file(GLOB pictures ${DATA_DIR}/*.JPG)
file(COPY ${scenes} DESTINATION ${SEEDS}/mdl)
file(COPY ${pictures} DESTINATION ${SEEDS}/jpeg)
