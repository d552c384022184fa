<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QLabel</name>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
</context>
</TS>
