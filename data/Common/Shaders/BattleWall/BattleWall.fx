// BattleWall: the photo wall's body and the incoming wall; the four flash techniques of the
// scene, and "WallEffect" where "Lerper" fades a scored wall.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float Lerper = 0;
float4 Color <string UIName = "Color";> = {0.85, 0.85, 0.9, 1};
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
struct VSIn { float3 Pos : POSITION; float2 Tex : TEXCOORD0; };
struct VSOut { float4 Pos : POSITION; float2 Tex : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = mul(float4(i.Pos, 1), WorldViewProj); o.Tex = i.Tex; return o; }
float4 PSDefault(float2 t : TEXCOORD0) : COLOR0 { return Color; }
float4 PSTainted(float2 t : TEXCOORD0) : COLOR0 { return float4(1, 0.25, 0.2, Color.a); }
float4 PSWhiteFlash(float2 t : TEXCOORD0) : COLOR0 { return float4(1, 1, 1, Color.a); }
float4 PSPaused(float2 t : TEXCOORD0) : COLOR0 { return float4(lerp(Color.rgb, PausedFlashColor.rgb, PausedFlash), Color.a); }
float4 PSBlend(float2 t : TEXCOORD0) : COLOR0 { return float4(Color.rgb, Color.a * (1 - Lerper)); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSDefault(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique TaintedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSTainted(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique WhiteFlashTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSWhiteFlash(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique WallEffect { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSBlend(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
